#include "platform/translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace platform {

namespace {

// The one context that lupdate gives every text: the namespace of Tr.
constexpr char kContext[] = "platform";

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void RemoveTranslation() {
  if (!Installed()) return;
  QCoreApplication::removeTranslator(Installed().get());
  Installed().reset();
}

}  // namespace

std::string Tr(const char* text) { return QCoreApplication::translate(kContext, text).toStdString(); }

std::string Tr(const std::string& text) { return Tr(text.c_str()); }

std::string Filled(std::string text, std::initializer_list<std::string> arguments) {
  int number = 1;
  for (const std::string& argument : arguments) {
    // Built by appending: "%" + std::to_string(...) draws a false -Wrestrict
    // from GCC 12 at -O3.
    std::string mark(1, '%');
    mark += std::to_string(number++);
    if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), argument);
  }
  return text;
}

std::string TrFilled(const char* text, std::initializer_list<std::string> arguments) {
  return Filled(Tr(text), arguments);
}

bool SetLanguage(std::string_view language) {
  RemoveTranslation();
  if (language == "ja") return true;
  if (language != "en") return false;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/i18n/brenzil_en.qm"))) return false;
  QCoreApplication::installTranslator(translator.get());
  Installed() = std::move(translator);
  return true;
}

}  // namespace platform
