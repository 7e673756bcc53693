// SPDX-License-Identifier: Apache-2.0
#include <tools/devserver/CertificateAuthority.h>

#include <tests/support/TemporaryFolder.h>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <chrono>

namespace vorna::devserver {
namespace {

using std::chrono::hours;
using std::chrono::system_clock;
using support::contentsOf;
using support::TemporaryFolder;
using testing::HasSubstr;
using testing::StartsWith;

const system_clock::time_point noon{std::chrono::seconds{1'800'000'000}};

CertificateAuthority authorityFor(hours lifetime) {
    return CertificateAuthority::create("Test authority", noon - hours{1}, noon + lifetime);
}

CertificateSubject localhost() {
    return {"localhost", {"localhost"}, {"127.0.0.1", "::1"}, noon - hours{1}, noon + hours{10}};
}

TEST(CertificateAuthority, VouchesForCertificatesItIssued) {
    const auto authority = authorityFor(hours{100});
    const auto issued = authority.issue(localhost());
    EXPECT_THAT(issued.certificate, StartsWith("-----BEGIN CERTIFICATE-----"));
    EXPECT_THAT(issued.privateKey, StartsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_TRUE(authority.vouchesFor(issued, {"localhost"}, {"127.0.0.1", "::1"}, noon));
}

TEST(CertificateAuthority, DoesNotVouchOutsideTheValidity) {
    const auto authority = CertificateAuthority::create("Test authority", noon - hours{50}, noon + hours{50});
    const auto issued = authority.issue(localhost());
    EXPECT_FALSE(authority.vouchesFor(issued, {"localhost"}, {}, noon - hours{2}));
    EXPECT_FALSE(authority.vouchesFor(issued, {"localhost"}, {}, noon + hours{11}));
}

TEST(CertificateAuthority, DoesNotVouchOnceExpiredItself) {
    const auto authority = authorityFor(hours{5});
    const auto issued = authority.issue(localhost());
    EXPECT_TRUE(authority.isValidAt(noon));
    EXPECT_FALSE(authority.isValidAt(noon + hours{6}));
    EXPECT_FALSE(authority.isValidAt(noon - hours{2}));
    EXPECT_FALSE(authority.vouchesFor(issued, {"localhost"}, {}, noon + hours{6}));
}

TEST(CertificateAuthority, DoesNotVouchForNamesTheCertificateLacks) {
    const auto authority = authorityFor(hours{100});
    auto subject = localhost();
    subject.dnsNames = {"other.example"};
    subject.ipAddresses.clear();
    const auto issued = authority.issue(subject);
    EXPECT_TRUE(authority.vouchesFor(issued, {"other.example"}, {}, noon));
    EXPECT_FALSE(authority.vouchesFor(issued, {"localhost"}, {}, noon))
        << "the common name alone does not count";
    EXPECT_FALSE(authority.vouchesFor(issued, {}, {"127.0.0.1"}, noon));
}

TEST(CertificateAuthority, DoesNotVouchForASelfSignedCertificateOrAnotherAuthoritys) {
    const auto authority = authorityFor(hours{100});
    const auto other = authorityFor(hours{100});  // of the same name, with another key
    EXPECT_FALSE(
        authority.vouchesFor(CertificateAuthority::selfSigned(localhost()), {"localhost"}, {}, noon));
    EXPECT_FALSE(authority.vouchesFor(other.issue(localhost()), {"localhost"}, {}, noon));
}

TEST(CertificateAuthority, DoesNotVouchForAKeyThatDoesNotMatch) {
    const auto authority = authorityFor(hours{100});
    auto issued = authority.issue(localhost());
    issued.privateKey = authority.issue(localhost()).privateKey;
    EXPECT_FALSE(authority.vouchesFor(issued, {"localhost"}, {}, noon));
}

TEST(CertificateAuthority, GivesEachCertificateItsOwnKey) {
    const auto authority = authorityFor(hours{100});
    EXPECT_NE(authority.issue(localhost()).privateKey, authority.issue(localhost()).privateKey);
}

TEST(CertificateAuthority, IssuesAfterBeingRestored) {
    const auto authority = authorityFor(hours{100});
    const auto restored = CertificateAuthority::fromPem({authority.certificate(), authority.privateKey()});
    EXPECT_TRUE(authority.vouchesFor(restored.issue(localhost()), {"localhost"}, {}, noon));
}

TEST(CertificateAuthority, CannotBeRestoredFromAServerCertificateOrAnotherKey) {
    const auto authority = authorityFor(hours{100});
    EXPECT_THROW(static_cast<void>(CertificateAuthority::fromPem(authority.issue(localhost()))),
                 std::runtime_error);
    EXPECT_THROW(static_cast<void>(CertificateAuthority::fromPem(
                     {authority.certificate(), authorityFor(hours{100}).privateKey()})),
                 std::runtime_error);
    EXPECT_THROW(static_cast<void>(CertificateAuthority::fromPem({"", ""})), std::runtime_error);
}

TEST(CertificateAuthority, NamesAnInvalidAddress) {
    auto subject = localhost();
    subject.ipAddresses = {"not an address"};
    try {
        static_cast<void>(CertificateAuthority::selfSigned(subject));
        FAIL() << "issued nonetheless";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("not an address"));
    }
}

TEST(CertificateFiles, KeysAreReadableByTheirOwnerOnly) {
    const TemporaryFolder folder;
    const auto key = folder.write("server.key", "an older key, readable by all");
    std::filesystem::permissions(key, std::filesystem::perms{0644});
    writePrivateKeyFile(key, "secret\n");
    writeCertificateFile(folder.path() / "server.pem", "public\n");

    struct stat facts {};

    ASSERT_EQ(::stat(key.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777U, 0600U);
    EXPECT_EQ(contentsOf(key), "secret\n");
    EXPECT_EQ(contentsOf(folder.path() / "server.pem"), "public\n");
}

TEST(CertificateFiles, ErrorsNameTheFile) {
    try {
        writePrivateKeyFile("/nowhere/at/all/server.key", "secret\n");
        FAIL() << "written nonetheless";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("/nowhere/at/all/server.key"));
    }
}

}  // namespace
}  // namespace vorna::devserver
