// The browser's entry: the same analyze::run as `zelvant analyze`, its
// options taken from a JavaScript object whose keys are the command's long
// options in camelCase ({measure: "OR", knappHartung: true, ...}). The page
// (web/page.js) and window.zelvant.analyze call it through embind.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "analyze/options.h"
#include "analyze/roles.h"
#include "analyze/run.h"
#include "analyze/words.h"
#include "sheet/number.h"
#include "sheet/read.h"

namespace {

using emscripten::val;

// The option keys a caller may give, with the type each takes.
enum class Kind { text, flag, number };
struct Key {
  const char* name;
  Kind kind;
};
constexpr Key kKeys[] = {
    {"measure", Kind::text},      {"method", Kind::text},     {"columns", Kind::text},
    {"label", Kind::text},        {"by", Kind::text},         {"moderators", Kind::text},
    {"knappHartung", Kind::flag}, {"level", Kind::number},    {"leaveOneOut", Kind::flag},
    {"influence", Kind::flag},    {"cumulative", Kind::flag}, {"sortBy", Kind::text},
    {"show", Kind::text},         {"table", Kind::text},      {"format", Kind::text},
    {"figure", Kind::text},       {"lang", Kind::text},       {"delimiter", Kind::text},
    {"decimal", Kind::text},      {"sheet", Kind::text},
};

std::string* textField(analyze::Options& options, std::string_view name) {
  if (name == "measure") return &options.measure;
  if (name == "method") return &options.method;
  if (name == "columns") return &options.columns;
  if (name == "label") return &options.label;
  if (name == "by") return &options.by;
  if (name == "moderators") return &options.moderators;
  if (name == "sortBy") return &options.sortBy;
  if (name == "show") return &options.show;
  if (name == "table") return &options.table;
  if (name == "format") return &options.format;
  if (name == "figure") return &options.figure;
  if (name == "delimiter") return &options.delimiter;
  if (name == "decimal") return &options.decimal;
  if (name == "sheet") return &options.sheet;
  return nullptr;
}

bool* flagField(analyze::Options& options, std::string_view name) {
  if (name == "knappHartung") return &options.knappHartung;
  if (name == "leaveOneOut") return &options.leaveOneOut;
  if (name == "influence") return &options.influence;
  if (name == "cumulative") return &options.cumulative;
  return nullptr;
}

const Key* findKey(std::string_view name) {
  for (const Key& key : kKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

val outcomeObject(int status, const std::string& output, const std::vector<std::string>& lines) {
  val result = val::object();
  result.set("exitStatus", status);
  result.set("output", output);
  val messages = val::array();
  for (const std::string& line : lines) messages.call<void>("push", line);
  result.set("messages", messages);
  return result;
}

val usage(const std::string& problem) { return outcomeObject(2, {}, {problem}); }

// The analysis options from a JavaScript object, in `parsed`; the outcome of
// a usage error otherwise (an unknown key, a value of the wrong kind, an
// unknown language). `locale` is the browser's language, for the command's
// language rule when `options.lang` is not given.
std::optional<val> readOptions(val options, const std::string& locale, analyze::Options& parsed) {
  std::string lang;
  const bool given = !options.isUndefined() && !options.isNull();
  if (given && options.hasOwnProperty("lang") &&
      options["lang"].typeOf().as<std::string>() == "string") {
    lang = options["lang"].as<std::string>();
  }
  analyze::chooseLanguage("", "", locale, &parsed.lang);
  if (!analyze::chooseLanguage(lang, "", locale, &parsed.lang)) {
    return usage(
        analyze::say(parsed.lang, "lang is en or zh-TW, not ", "lang 應是 en 或 zh-TW,而非 ") +
        lang);
  }
  if (given) {
    const val keys = val::global("Object").call<val>("keys", options);
    const int count = keys["length"].as<int>();
    for (int i = 0; i < count; ++i) {
      const std::string name = keys[i].as<std::string>();
      const Key* key = findKey(name);
      if (key == nullptr) {
        return usage(analyze::say(parsed.lang, "unknown option: ", "無法辨認的選項: ") + name);
      }
      const val value = options[name];
      if (value.isUndefined() || value.isNull() || name == "lang") continue;
      const std::string type = value.typeOf().as<std::string>();
      bool right = true;
      switch (key->kind) {
        case Kind::text:
          if (type == "string") {
            *textField(parsed, name) = value.as<std::string>();
          } else {
            right = false;
          }
          break;
        case Kind::flag:
          if (type == "boolean") {
            *flagField(parsed, name) = value.as<bool>();
          } else {
            right = false;
          }
          break;
        case Kind::number:
          if (type == "number") {
            parsed.level = value.as<double>();
          } else if (const auto number = type == "string"
                                             ? sheet::parseNumber(value.as<std::string>(), '.')
                                             : std::nullopt;
                     number) {
            parsed.level = *number;  // as the command line gives it, a text
          } else {
            right = false;
          }
          break;
      }
      if (!right) {
        return usage(
            analyze::say(parsed.lang, "an option's value is not right: ", "選項的值不正確: ") +
            name);
      }
    }
  }
  return std::nullopt;
}

val outcomeOf(const analyze::Outcome& outcome) {
  return outcomeObject(outcome.exitStatus, outcome.output, outcome.messages);
}

// One analysis: `bytes` a string (its UTF-8) or the file's bytes (an
// ArrayBuffer or Uint8Array). Gives {exitStatus, output, messages}: the
// command's status, standard output and standard error lines.
val runAnalysis(const std::string& bytes, const std::string& fileName, val options,
                const std::string& locale) {
  analyze::Options parsed;
  if (auto problem = readOptions(options, locale, parsed)) return *problem;
  return outcomeOf(analyze::run(bytes, fileName, parsed));
}

// A workbook's sheet as the page's xlsx.js read it: `sheet` is
// {shared: [texts], cells: [kind, reference, type, value, ...]} (kind "r" a
// row, "c" a cell without a reference, "C" one with), or `error` is
// {code: "notXlsx" | "badXlsx" | "noSheet", detail} when the archive could
// not be read.
sheet::ReadResult tableOfCells(val sheetCells, val error) {
  if (!error.isUndefined() && !error.isNull()) {
    const std::string code = error["code"].as<std::string>();
    sheet::ReadResult result;
    result.error.code = code == "noSheet"   ? sheet::ErrorCode::noSheet
                        : code == "notXlsx" ? sheet::ErrorCode::notXlsx
                                            : sheet::ErrorCode::badXlsx;
    result.error.detail = error["detail"].as<std::string>();
    return result;
  }
  const std::vector<std::string> shared =
      emscripten::vecFromJSArray<std::string>(sheetCells["shared"]);
  const std::vector<std::string> flat =
      emscripten::vecFromJSArray<std::string>(sheetCells["cells"]);
  const std::vector<std::string_view> sharedViews(shared.begin(), shared.end());
  std::vector<sheet::XlsxCell> cells;
  cells.reserve(flat.size() / 4);
  for (std::size_t i = 0; i + 3 < flat.size(); i += 4) {
    sheet::XlsxCell cell;
    cell.kind = flat[i] == "r" ? sheet::XlsxCell::Kind::row : sheet::XlsxCell::Kind::cell;
    cell.hasReference = flat[i] == "C";
    cell.reference = flat[i + 1];
    cell.type = flat[i + 2];
    cell.value = flat[i + 3];
    cells.push_back(cell);
  }
  return sheet::readXlsxCells(sharedViews, cells, {});
}

val runCells(val sheetCells, val error, const std::string& fileName, val options,
             const std::string& locale) {
  analyze::Options parsed;
  if (auto problem = readOptions(options, locale, parsed)) return *problem;
  return outcomeOf(analyze::runOnTable(tableOfCells(sheetCells, error), fileName, parsed));
}

std::string textOption(val options, const char* name) {
  if (options.isUndefined() || options.isNull() || !options.hasOwnProperty(name)) return {};
  const val value = options[name];
  return value.typeOf().as<std::string>() == "string" ? value.as<std::string>() : std::string();
}

// The columns of a file and the role each is given, for the page's table of
// roles: {headers: [...], roles: [role name or "" per header], rows,
// measure (the one the data suggests, or ""), delimiter, decimal}; null
// when the file cannot be read (the run then words why).
val describeTable(const sheet::ReadResult& result, val options);

val describeColumns(const std::string& bytes, const std::string& fileName, val options) {
  sheet::ReadOptions read;
  const std::string delimiter = textOption(options, "delimiter");
  if (delimiter == "tab") {
    read.delimiter = '\t';
  } else if (delimiter.size() == 1) {
    read.delimiter = delimiter[0];
  }
  const std::string decimal = textOption(options, "decimal");
  if (decimal.size() == 1) read.decimal = decimal[0];
  read.sheet = textOption(options, "sheet");
  return describeTable(sheet::readTable(bytes, fileName, read), options);
}

val describeTable(const sheet::ReadResult& result, val options) {
  if (!result.ok()) return val::null();
  const sheet::Table& table = result.table;
  std::vector<std::string_view> headers;
  for (std::size_t c = 0; c < table.columnCount(); ++c) headers.push_back(table.header(c));
  analyze::RoleDetection detection =
      analyze::detectRoles(headers, textOption(options, "columns"), textOption(options, "label"));
  if (detection.problem != analyze::RoleDetection::Problem::none) {
    detection = analyze::detectRoles(headers, "", "");
  }
  val names = val::array();
  val roles = val::array();
  for (std::size_t c = 0; c < headers.size(); ++c) {
    names.call<void>("push", std::string(headers[c]));
    std::string role;
    for (std::size_t r = 0; r < analyze::kRoleCount; ++r) {
      const auto& column = detection.roles.column[r];
      if (column && *column == c) role = analyze::roleName(static_cast<analyze::Role>(r));
    }
    roles.call<void>("push", role);
  }
  val described = val::object();
  described.set("headers", names);
  described.set("roles", roles);
  described.set("rows", static_cast<double>(table.rowCount()));
  const auto measure = analyze::defaultMeasure(detection.roles);
  described.set("measure", measure ? std::string(meta::name(*measure)) : std::string());
  described.set("delimiter",
                table.delimiter() == 0 ? std::string() : std::string(1, table.delimiter()));
  described.set("decimal", std::string(1, table.decimal()));
  val all = val::array();
  for (std::size_t r = 0; r < analyze::kRoleCount; ++r) {
    all.call<void>("push", std::string(analyze::roleName(static_cast<analyze::Role>(r))));
  }
  described.set("roleNames", all);
  return described;
}

// The same for a workbook's sheet read by xlsx.js (see tableOfCells).
val describeCells(val sheetCells, val options) {
  return describeTable(tableOfCells(sheetCells, val::null()), options);
}

}  // namespace

EMSCRIPTEN_BINDINGS(zelvant) {
  emscripten::function("run", &runAnalysis);
  emscripten::function("describe", &describeColumns);
  emscripten::function("runCells", &runCells);
  emscripten::function("describeCells", &describeCells);
}
