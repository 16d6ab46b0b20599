/*
 * Answers the help and version requests of an analysis program, with wording chosen from its
 * ProgramConfig. answerInformationRequest writes the requested text and returns an exit status, or
 * returns nothing when the program should go on. analysisProgramHelp joins fixed text with the
 * parts that differ between programs.
 */
#include "config/help.h"

#include "platform/command_line.h"
#include "platform/information.h"

namespace zelvant {
namespace {

// The layout is tested before the direction because the correlation program's config is also
// marked directional and would otherwise be described as a comparison of means.
std::string_view purpose(const ProgramConfig& config) {
  if (config.layout == RecordLayout::correlation) {
    return "相關係數: 以每筆研究的相關係數與兩組人數作整合分析";
  }
  return config.testDirection == TestDirection::directional
             ? "有方向檢定: 兩組平均數的整合分析,保留每筆研究效果的方向 (m1 - m2 的正負號)"
             : "無方向檢定: 兩組平均數的整合分析,不計效果的方向 (標準化平均數差取絕對值)";
}

std::string_view records(const ProgramConfig& config) {
  if (config.layout == RecordLayout::correlation) {
    return "  r,n1,n2             相關係數 (-1 < r < 1) 與第1組、第2組的人數\n"
           "  每一列都必須是3項;不可有空白列。\n";
  }
  return "  m1,m2,s1,s2,n1,n2   第1組與第2組的平均數、標準差、人數\n"
         "  m1,m2,s,n1,n2       兩組共用一個標準差 s\n"
         "  第一列決定每筆是5項或6項,其後每一列都必須相同;不可有空白列。\n";
}

// The zelvant command that renders the same report for a UTF-8 terminal.
std::string_view textCommand(const ProgramConfig& config) {
  // These commands must keep to the options that parseCommandLine accepts. Plain "zelvant text" is
  // enough for the directional test, which is the default of --test.
  if (config.layout == RecordLayout::correlation) return "zelvant text --correlations";
  return config.testDirection == TestDirection::directional ? "zelvant text"
                                                            : "zelvant text --test non-directional";
}

}  // namespace

std::string analysisProgramHelp(std::string_view program, const ProgramConfig& config) {
  const std::string name(program);
  std::string text = versionLine(program);
  // Removes the line end of versionLine so that the purpose continues on the same line. This
  // relies on that text ending in a single newline character.
  text.pop_back();
  text += " " + std::string(purpose(config)) + "\n";
  text += "用法: " + name + " 資料檔名\n";
  text += "      " + name + " --help     (或 -h) 顯示本說明\n";
  text += "      " + name + " --version  顯示版本\n\n";
  // The limits on the number of studies are plain text here, so a change of the real limits has to
  // be repeated by hand.
  text += "資料檔: 每列一筆研究,以逗號分隔的數字,沒有標題列;至少2筆,至多2730筆。\n";
  text += records(config);
  text +=
      "  人數須大於 0。行尾可以是 CR LF、CR 或 LF。\n"
      "報表: 寫在資料檔所在的目錄,檔名是資料檔名第一個 \".\" 之前的部分轉成大寫,再加上 .prn\n"
      "  (data/study1.txt 的報表是 data/STUDY1.prn);Big5 編碼,CR LF 行尾。\n"
      "  在 UTF-8 終端機上閱讀同一份報表: " +
      std::string(textCommand(config)) +
      " 資料檔名 | less -S\n"
      "設定 (環境變數):\n"
      "  ZELVANT_CONSOLE_ENCODING  utf-8 或 big5: 終端機的編碼 (預設依 locale 而定)\n"
      "  ZELVANT_SOUND             auto (預設)、bell、off 或 log:檔名: 聲音的去處\n"
      "結束狀態:\n"
      "  0  報表完成\n"
      "  1  資料檔被拒、報表檔名被拒,或執行時發生錯誤 (訊息說明原因)\n"
      "  2  未給資料檔名\n"
      "名為 --help、-h 或 --version 的資料檔,請寫成 ./--help 等。\n";
  return text;
}

// The optional keeps an answered request, status 0, apart from no request at all. Callers must
// test whether it holds a value, not the value itself.
std::optional<int> answerInformationRequest(std::string_view program, const ProgramConfig& config,
                                            int argc, const char* const* argv) {
  switch (informationRequest(argc, argv)) {
    case InformationRequest::help:
      writeInformation(analysisProgramHelp(program, config));
      return 0;
    case InformationRequest::version:
      writeInformation(versionLine(program));
      return 0;
    case InformationRequest::none:
      break;
  }
  return std::nullopt;
}

}  // namespace zelvant
