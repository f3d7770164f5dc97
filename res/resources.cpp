/*
 * Holds the main menu and the dialogs as tables of data, each built on the first call of its
 * function and then returned by reference, so callers share one object that lasts as long as the
 * program.
 */
#include "res/resources.h"

#include "platform/translation.h"
#include "res/version.h"

// The resources read like the templates they stand for, one control a line.
// clang-format off
const MenuResource& MainMenu() {
  // An "&" marks the letter after it as the access key: x in "E&xit".
  static const MenuResource menu{
      101,
      {
          {"&File", {{"E&xit", ID_APP_EXIT}}},
          {"&Experiment", {{"&Start", ID_EXPERIMENT_START}, {"&Pilot", ID_EXPERIMENT_PILOT}}},
          {"&Help", {{"&About", ID_APP_ABOUT}}},
      }};
  return menu;
}

const DialogResource& AboutDialog() {
  static const DialogResource dialog{
      // untranslated: a font face's name.
      102, "About this application", "ＭＳ Ｐゴシック", 9, 187, 59,
      {
          {ControlKind::DefPushButton, IDOK, "OK", 130, 7, 50, 14},
          {ControlKind::StaticText, -1, std::string("Brenzil (v") + kBrenzilVersion + ")", 7, 7, 106, 11},
      }};
  return dialog;
}

const DialogResource& SubjectDialogTemplate() {
  // Plain labels have the identifier -1; IDC_STUDY_FACTS is static text too, but has its own
  // identifier and starts empty, so that its text can be set later.
  static const DialogResource dialog{
      104, "Dialog", "MS Shell Dlg", 8, 244, 170,
      {
          {ControlKind::Edit, IDC_SUBJECT_ID, "", 60, 6, 108, 12},
          {ControlKind::DefPushButton, IDOK, "OK", 180, 6, 50, 14},
          {ControlKind::PushButton, IDCANCEL, platform::TrNoop("キャンセル"), 180, 24, 50, 14},
          {ControlKind::StaticText, -1, "Subject ID:", 6, 6, 42, 12},
          {ControlKind::Edit, IDC_RANDOM_SEED, "", 60, 54, 48, 12},
          {ControlKind::StaticText, -1, platform::TrNoop("乱数初期値"), 6, 54, 54, 12},
          {ControlKind::StaticText, IDC_STUDY_FACTS, "", 6, 74, 232, 92},
      }};
  return dialog;
}
// clang-format on
