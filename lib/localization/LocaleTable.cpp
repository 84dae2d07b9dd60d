#include "lib/localization/internal/LocaleTable.h"

#include <fmt/format.h>

#include <fstream>
#include <unordered_map>

#include "lib/localization/SystemLanguage.h"

namespace KestovaLib::Scripts::Localization {
namespace {

struct Record {
    std::vector<std::string> fields;
    int line = 0;  // where the record starts
};

// Splits CSV text into records. A quoted field runs to its closing quote, across lines.
std::vector<Record> SplitRecords(std::string_view text, const std::string& file) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Record> records;
    Record current;
    std::string field;
    int line = 1;
    current.line = 1;
    bool quoted = false, fieldStarted = false, any = false;
    auto endField = [&] {
        current.fields.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        // A blank line is no row.
        if (!(current.fields.size() == 1 && current.fields[0].empty())) records.push_back(std::move(current));
        current = Record{};
        current.line = line;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // the \n that follows ends the record
        } else if (c == '\n') {
            ++line;
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw Engine::DataError(fmt::format("{}:{}: a quoted text is never closed", file, current.line));
    if (any && (fieldStarted || !current.fields.empty() || !field.empty())) endRecord();
    return records;
}

}  // namespace

LocaleTable LocaleTable::Parse(std::string_view csv, const std::string& file) {
    const std::vector<Record> records = SplitRecords(csv, file);
    if (records.empty())
        throw Engine::DataError(file + ":1: the table is empty: expected a header \"key,<languages>\"");
    const Record& header = records.front();
    auto fail = [&](int line, const std::string& what) {
        throw Engine::DataError(fmt::format("{}:{}: {}", file, line, what));
    };
    if (header.fields.size() < 2) fail(header.line, "the header names no language after \"key\"");
    LocaleTable table;
    for (std::size_t i = 1; i < header.fields.size(); ++i) {
        const std::string& name = header.fields[i];
        if (!ParseSystemLanguage(name)) fail(header.line, "'" + name + "' is no system-language name");
        for (const auto& seen : table.languages)
            if (seen == name) fail(header.line, "the language '" + name + "' is named twice");
        table.languages.push_back(name);
    }
    const std::size_t width = table.languages.size();
    std::unordered_map<std::string, int> firstLine;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const Record& row = records[r];
        if (row.fields[0].empty()) fail(row.line, "a row without a key");
        const std::size_t texts = row.fields.size() - 1;
        if (texts != width)
            fail(row.line, fmt::format("'{}' has {} text{} for {} languages", row.fields[0], texts,
                                       texts == 1 ? "" : "s", width));
        if (auto [it, fresh] = firstLine.emplace(row.fields[0], row.line); !fresh)
            fail(row.line, fmt::format("the key '{}' is already on line {}", row.fields[0], it->second));
        table.locales.push_back({row.fields[0], {row.fields.begin() + 1, row.fields.end()}});
    }
    return table;
}

LocaleTable LocaleTable::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Engine::DataError(path + ": cannot be read");
    // In one read: copying the stream character by character held a phone's start for long.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size < 0 || !in.read(text.data(), size)) throw Engine::DataError(path + ": cannot be read");
    struct Parsed {
        std::string path, text;
        LocaleTable table;
    };
    static std::vector<Parsed> parsed;
    for (const Parsed& p : parsed)
        if (p.path == path && p.text == text) return p.table;
    LocaleTable table = Parse(text, path);
    std::erase_if(parsed, [&](const Parsed& p) { return p.path == path; });
    parsed.push_back({path, std::move(text), table});
    return table;
}

}  // namespace KestovaLib::Scripts::Localization
