/*
 * Runs MapUrlToOpen over a table of addresses, each row giving the exact address to open or
 * nullopt for a refusal. A market address with a well-formed package id must become the store's
 * web page followed by that id, while the accepted http and https addresses come back unchanged.
 * One test body serves both outcomes, and a refusal must also explain itself through the reason
 * argument. Each row runs as a separate test under its own name, so one failing address does not
 * hide the others.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/policy/UrlMapping.h"

namespace {

using engine::MapUrlToOpen;

struct UrlCase {
    const char* Name;
    std::string Url;
    std::optional<std::string> Opened;  // nullopt: refused
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UrlCase; failures then print the address instead of raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.Url;
}

class UrlMappingTable : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlMappingTable, MapsStoreAddressesAndRefusesUnsafeOnes)
{
    const UrlCase& c = GetParam();
    std::string reason;
    const auto mapped = MapUrlToOpen(c.Url, &reason);
    // An optional equals nullopt only when it is empty, so this one comparison catches both a
    // wrongly accepted address and a wrongly refused one.
    EXPECT_EQ(mapped, c.Opened) << c.Url;
    // Only a refusal has to give a reason, and its wording is left open.
    if (!c.Opened) {
        EXPECT_FALSE(reason.empty());
    }
}

const std::string Store(engine::StoreWebPage);

// Package ids need no dot ("anagram" is accepted), but an empty part is refused: "com..example",
// ".com.example" and "com.example." each have one. The last argument turns Name into the test's
// name, so names must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlMappingTable,
    ::testing::Values(
        UrlCase{"StoreAddress", "market://details?id=com.ostrandel.anagram", Store + "com.ostrandel.anagram"},
        UrlCase{"StoreAddressWithDigitsAndUnderscores", "market://details?id=org.word_games.puzzle2",
                Store + "org.word_games.puzzle2"},
        UrlCase{"SinglePartPackage", "market://details?id=anagram", Store + "anagram"},
        UrlCase{"PlainHttps", "https://velkaro.example.org/anagram?from=share",
                "https://velkaro.example.org/anagram?from=share"},
        UrlCase{"PlainHttp", "http://example.org/", "http://example.org/"},
        UrlCase{"PackageWithSpace", "market://details?id=com.example app", std::nullopt},
        UrlCase{"PackageWithQuote", "market://details?id=com.example\"x", std::nullopt},
        UrlCase{"PackageWithSingleQuote", "market://details?id=com.example'x", std::nullopt},
        UrlCase{"PackageWithSlash", "market://details?id=com/example", std::nullopt},
        UrlCase{"PackageWithDotDot", "market://details?id=com..example", std::nullopt},
        UrlCase{"PackageClimbingUp", "market://details?id=../../etc/passwd", std::nullopt},
        UrlCase{"EmptyPackage", "market://details?id=", std::nullopt},
        UrlCase{"LeadingDot", "market://details?id=.com.example", std::nullopt},
        UrlCase{"TrailingDot", "market://details?id=com.example.", std::nullopt},
        UrlCase{"ExtraQueryParameter", "market://details?id=com.example&referrer=x", std::nullopt},
        UrlCase{"ShellMetacharacters", "market://details?id=com.example;rm", std::nullopt},
        UrlCase{"EmptyAddress", "", std::nullopt}, UrlCase{"LocalFile", "file:///etc/passwd", std::nullopt},
        UrlCase{"Script", "javascript:alert(1)", std::nullopt}, UrlCase{"OptionLike", "--help", std::nullopt},
        UrlCase{"WebWithoutHost", "https://", std::nullopt},
        UrlCase{"WebWithSpace", "https://example.org/a b", std::nullopt},
        UrlCase{"WebWithQuote", "https://example.org/\"onload", std::nullopt},
        UrlCase{"WebWithNewline", "https://example.org/\nx", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
