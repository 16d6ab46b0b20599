// zelvant menu: the menu launcher.
#include <CLI/CLI.hpp>

#include "command/subcommand.h"
#include "launcher/launcher.h"

namespace zelvant {
namespace {

class MenuSubcommand final : public Subcommand {
 public:
  std::string_view name() const override { return "menu"; }
  std::string_view description() const override { return "選單程式:輸入資料檔與程式編號後執行"; }
  // Nothing is declared, because the launcher is started without arguments; the casts only mark
  // the parameters as unused.
  void declareOptions(CLI::App& app, UsageMessages& usage) override {
    static_cast<void>(app);
    static_cast<void>(usage);
  }
  // The launcher gets nothing from the session, and its result becomes the exit status as it is.
  int run(CommandSession& session) override {
    static_cast<void>(session);
    return runLauncher();
  }
};

}  // namespace

std::unique_ptr<Subcommand> makeMenuSubcommand() { return std::make_unique<MenuSubcommand>(); }

}  // namespace zelvant
