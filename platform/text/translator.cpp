/*
 * Chooses the language of the run and switches the translator to it. ChooseRunLanguage gathers the
 * folders, the stored choice and the system's preferences, and passes the language picked from
 * them to Load. Load ends in Use on each path, directly or through UseBuiltIn, so the catalogue,
 * number style and revision change together.
 */
#include "platform/text/translator.h"

#include <algorithm>
#include <cstdlib>

#include "platform/files.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/text/language_choice.h"

namespace platform {

namespace {

// A catalogue of the game's few hundred texts is a few tens of kilobytes.
constexpr size_t kMaxCatalogueBytes = 4 * 1024 * 1024;

}  // namespace

void Translator::Use(std::string language, MessageCatalog catalog) {
    // The number style must be taken before the next line moves the name away.
    numbers_ = NumberStyleFor(language);
    language_ = std::move(language);
    catalog_ = std::move(catalog);
    ++revision_;
}

void Translator::UseBuiltIn() {
    Use(std::string(kBuiltInLanguage), MessageCatalog{});
}

bool Translator::Load(const std::string& language, std::span<const std::filesystem::path> folders) {
    // An empty name means English too, and counts as success.
    if (language == kBuiltInLanguage || language.empty()) {
        UseBuiltIn();
        return true;
    }
    // Only a normalised name names a file: nothing the environment says leaves the folder.
    if (NormalizeLanguageTag(language) != language) {
        Log::Warning("Language name refused: " + language);
        UseBuiltIn();
        return false;
    }
    std::string reasons;
    // A file that cannot be read or parsed does not end the search: its reason is noted and the
    // next folder gets its turn. Folders without the file add no reason.
    for (const std::filesystem::path& folder : folders) {
        std::filesystem::path file = folder / (language + ".mo");
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            continue;
        std::string error;
        auto bytes = ReadSmallFile(file, kMaxCatalogueBytes, &error);
        if (bytes) {
            auto catalog = MessageCatalog::Parse(*bytes, &error);
            if (catalog) {
                Use(language, std::move(*catalog));
                Log::Info("Language: " + language);
                return true;
            }
        }
        reasons += " " + file.string() + ": " + error + ";";
    }
    Log::Warning("The " + language + " texts could not be read, so the game speaks English:" +
                 (reasons.empty() ? std::string(" no catalogue found") : reasons));
    UseBuiltIn();
    return false;
}

LocaleEnvironment ProcessLocaleEnvironment() {
    auto read = [](const char* name) {
        // getenv gives null for an unset variable, from which no string may be built; unset and
        // empty therefore look the same.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return {read("LANGUAGE"), read("LC_ALL"), read("LC_MESSAGES"), read("LANG")};
}

std::vector<std::filesystem::path> LocaleFolders() {
    std::vector<std::filesystem::path> folders;
    std::filesystem::path beside = ExecutableFolder();
    if (!beside.empty())
        folders.push_back(beside / "locale");
    // Normalising works on the path's text alone: x/assets/../locale becomes x/locale without
    // asking the disk.
    folders.push_back((DataPath() / ".." / "locale").lexically_normal());
    return folders;
}

std::vector<std::string> AvailableLanguages(std::span<const std::filesystem::path> folders) {
    std::vector<std::string> languages{std::string(kBuiltInLanguage)};
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        // With ec given, a folder that cannot be opened yields no entries instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".mo")
                continue;
            std::string name = entry.path().stem().string();
            // The same test as in Load, so no listed name is refused there. Files are not opened
            // here, so a listed language can still fail to load.
            if (NormalizeLanguageTag(name) == name &&
                std::find(languages.begin(), languages.end(), name) == languages.end())
                languages.push_back(name);
        }
    }
    // Sorting starts after the first entry to keep English in front.
    std::sort(languages.begin() + 1, languages.end());
    return languages;
}

void ChooseRunLanguage(Translator& translator, const PreferenceStore& prefs) {
    std::vector<std::filesystem::path> folders = LocaleFolders();
    const std::string* choice = prefs.FindString(kLanguageKey);
    std::vector<std::string> system = PreferredLanguages(ProcessLocaleEnvironment());
    // The list and the load use the same folders, so a language found in one is looked for in the
    // same places by the other.
    translator.Load(RunLanguage(choice ? *choice : "", system, AvailableLanguages(folders)),
                    folders);
}

}  // namespace platform
