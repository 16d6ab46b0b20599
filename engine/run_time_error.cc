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

void endRun(RunTimeError error) { throw RunTimeFault{error}; }

}  // namespace zelvant
