// The experimenter's texts in the language Vorlith.ini names. The texts are
// written in the program in Japanese; their English is in
// translations/brenzil_en.ts, compiled by the build (lrelease) into the
// program and loaded through Qt's translator. The child's screens are never
// translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Marks a text for translation where it is written, in a table or a
// constant that is built before any language is chosen; it is translated
// where it is shown. lupdate finds every text given to TrNoop or Tr.
constexpr const char* TrNoop(const char* text) { return text; }

// The text in the current language: the text itself while the language is
// Japanese, or when it has no translation.
std::string Tr(const char* text);
std::string Tr(const std::string& text);
// The text in the current language with %1, %2, ... replaced by the
// arguments in order: a sentence is translated whole, and each language puts
// the names and numbers where its grammar wants them. A text kept in a
// constant is marked with TrNoop where it is written.
std::string Tr(const char* text, std::initializer_list<std::string> arguments);

// "ja" (the texts as written) or "en". False for any other, or when the
// translation cannot be loaded; the texts then stay as written.
bool SetLanguage(std::string_view language);

}  // namespace platform
