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

namespace {

// `text` with %1, %2, ... replaced by the arguments in order.
std::string Filled(const std::string& text, std::initializer_list<std::string> arguments) {
  std::string filled;
  // One pass over the text: an argument that itself holds "%2" (a file or
  // subject name) is put in as it is, never filled again.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool numbered = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t index = numbered ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
    if (numbered && index < arguments.size()) {
      filled += arguments.begin()[index];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace

std::string Tr(const char* text, std::initializer_list<std::string> arguments) { return Filled(Tr(text), arguments); }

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
