/*
 * Builds the launcher's help text and decides whether a command line is answered with information
 * instead of the menu. The request kind selects the text, and startedName supplies the program
 * name shown in it. An exit status is returned only when something was written, so an empty result
 * tells the caller to go on.
 */
#include "launcher/help.h"

#include "platform/command_line.h"
#include "platform/information.h"
#include "platform/process.h"

namespace zelvant {

std::string launcherHelp(std::string_view program) {
  const std::string name(program);
  std::string text = versionLine(program);
  // Drops the last character of the version line so that the description continues on that line;
  // versionLine must therefore not return an empty string.
  text.pop_back();
  text += " 整合分析的選單: 詢問資料檔與分析程式,執行後再詢問下一個資料檔\n";
  text += "用法: " + name + "\n";
  text += "      " + name + " --help     (或 -h) 顯示本說明\n";
  text += "      " + name + " --version  顯示版本\n\n";
  text +=
      "先輸入資料檔名,再按一個鍵選擇程式:\n"
      "  1  zelvant2  有方向檢定 (資料: m1,m2,s1,s2,n1,n2 或 m1,m2,s,n1,n2)\n"
      "  2  zelvant5  無方向檢定 (資料同上)\n"
      "  3  zelvant4  相關係數   (資料: r,n1,n2)\n"
      "不輸入檔名直接按 Enter,或輸入結束 (Ctrl-D),就結束。\n"
      "程式先在本程式所在的目錄尋找,再依 PATH 尋找;檔名原樣交給程式,不經過 shell。\n"
      "報表由分析程式寫在資料檔所在的目錄 (DATA.TXT 的報表是 DATA.prn);\n"
      "資料檔與報表的細節見 zelvant2 --help 與 zelvant4 --help。\n"
      "設定 (環境變數):\n"
      "  ZELVANT_CONSOLE_ENCODING  utf-8 或 big5: 終端機的編碼 (預設依 locale 而定)\n"
      "  ZELVANT_SOUND             auto (預設)、bell、off 或 log:檔名: 聲音的去處\n"
      "結束狀態:\n"
      "  0  執行的每個程式都以 0 結束\n"
      "  1  有程式未正常結束、被訊號中止、找不到或無法執行 (選單會說明)\n";
  return text;
}

std::string_view startedName(int argc, const char* const* argv) {
  // The order of the tests matters: argc may be 0 and argv[0] null, and both must be ruled out
  // before the first character is read.
  if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0') return "main";
  const std::string_view name = programNameOf(argv[0]);
  // A non-empty argv[0] can still yield an empty name, which falls back to "main" too.
  return name.empty() ? std::string_view("main") : name;
}

std::optional<int> answerLauncherInformationRequest(int argc, const char* const* argv) {
  switch (informationRequest(argc, argv)) {
    case InformationRequest::help:
      writeInformation(launcherHelp(startedName(argc, argv)));
      return 0;
    case InformationRequest::version:
      writeInformation(versionLine(startedName(argc, argv)));
      return 0;
    case InformationRequest::none:
      break;
  }
  return std::nullopt;
}

}  // namespace zelvant
