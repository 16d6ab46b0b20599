// A program for the process tests: writes the words of its wide command line
// after its own name, as UTF-8, one per line after their count, into the file
// named by ZELVANT_TEST_OUT, and exits with status 3.
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h: it needs its types
// clang-format on

#include <cstdio>
#include <string>

int main() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string text = std::to_string(count - 1);
  for (int i = 1; i < count; ++i) {
    char buffer[4096];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, words[i], -1, buffer, sizeof buffer, nullptr, nullptr);
    text += "\n";
    text += std::string(buffer, length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  }
  wchar_t out[4096];
  if (GetEnvironmentVariableW(L"ZELVANT_TEST_OUT", out, 4096) == 0) return 1;
  FILE* file = _wfopen(out, L"wb");
  if (file == nullptr) return 1;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return 3;
}
