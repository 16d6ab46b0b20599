/*
 * Turns a fault into the Chinese text shown to the user, and throws it. endRun raises a fault
 * without a place; writeReportBody may add one, which faultPlaceText then words.
 */
#include "engine/run_time_error.h"

namespace zelvant {

std::string_view messageText(RunTimeError error) {
  switch (error) {
    case RunTimeError::fileNotFound:
      return "檔案找不到";
    case RunTimeError::noMoreData:
      return "檔案中已無資料";
    case RunTimeError::subscriptOutOfRange:
      return "陣列註標超出範圍";
    case RunTimeError::illegalFunctionCall:
      return "不正確的函數呼叫";
    case RunTimeError::divisionByZero:
      return "除數為 0";
    case RunTimeError::overflow:
      return "超值溢位";
    case RunTimeError::pathOrFileAccess:
      return "路徑或檔案存取錯誤";
  }
  return "路徑或檔案存取錯誤";
}

std::string faultPlaceText(const FieldPlace& place) {
  std::string text = "錯誤發生在 ";
  text += place.section;
  // Studies count from 1, so 0 marks a totals row, named by its totals label and row name instead
  // of a number.
  if (place.study > 0) {
    text += " 第" + std::to_string(place.study) + "筆資料的 ";
  } else {
    if (!place.totalsPlace.empty()) text += " " + std::string(place.totalsPlace);
    if (!place.row.empty()) text += " " + std::string(place.row);
    text += " 的 ";
  }
  text += place.label;
  text += ",報表到此為止";
  return text;
}

void endRun(RunTimeError error) { throw RunTimeFault{error}; }

}  // namespace zelvant
