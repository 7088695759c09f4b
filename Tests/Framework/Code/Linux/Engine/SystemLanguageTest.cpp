/*
 * Runs GetSystemLanguage over a table of locale environments. The first entry of LANGUAGE wins,
 * then LC_ALL, LC_MESSAGES and LANG, with empty values passed over; encoding and modifier are
 * dropped and '_' becomes '-'.
 */
#include "SystemLanguage.h"
#include "ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zov {
namespace {

using test::ScopedEnvironmentVariable;
using Value = std::optional<std::string>;

TEST(SystemLanguage, ReadsTheFirstSetLocaleVariable)
{
    struct Case
    {
        Value language;
        Value all;
        Value messages;
        Value lang;
        std::string expected;
    };
    const std::nullopt_t unset = std::nullopt;
    // "C" and "POSIX" mean no language, yet still end the search: LC_ALL=C gives "" although
    // LC_MESSAGES is es_ES. A LANGUAGE of ":" has no entries, so LANG=en_GB decides.
    const Case cases[] = {
        {unset, unset, unset, unset, ""},
        {unset, unset, unset, "fr_FR.UTF-8", "fr-FR"},
        {unset, unset, unset, "de_DE.UTF-8@euro", "de-DE"},
        {unset, unset, unset, "sr_RS@latin", "sr-RS"},
        {unset, unset, unset, "ja", "ja"},
        {unset, unset, unset, "C", ""},
        {unset, unset, unset, "C.UTF-8", ""},
        {unset, unset, unset, "POSIX", ""},
        {unset, unset, "es_ES.UTF-8", "en_US.UTF-8", "es-ES"},
        {unset, "it_IT", "es_ES", "en_US", "it-IT"},
        {unset, "C", "es_ES", "en_US", ""},
        {"pt_BR:pt:en", "it_IT", unset, "en_US", "pt-BR"},
        {":nl:en", unset, unset, "en_US", "nl"},
        {"", "", "", "ko_KR.UTF-8", "ko-KR"},
        {":", unset, unset, "en_GB", "en-GB"},
    };
    for (const Case& c : cases) {
        // All four are set or unset in every case, so the machine's own locale cannot leak in.
        ScopedEnvironmentVariable language("LANGUAGE", c.language);
        ScopedEnvironmentVariable all("LC_ALL", c.all);
        ScopedEnvironmentVariable messages("LC_MESSAGES", c.messages);
        ScopedEnvironmentVariable lang("LANG", c.lang);
        EXPECT_EQ(GetSystemLanguage(), c.expected)
            << "LANGUAGE=" << c.language.value_or("(unset)") << " LC_ALL=" << c.all.value_or("(unset)")
            << " LC_MESSAGES=" << c.messages.value_or("(unset)") << " LANG=" << c.lang.value_or("(unset)");
    }
}

} // namespace
} // namespace zov
