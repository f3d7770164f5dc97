#include "experiment/picture_check.h"

#include <filesystem>

#include "display/picture_path.h"
#include "display/texture_table.h"
#include "platform/cp932.h"
#include "platform/message_box.h"

namespace {

// A picture is usable when it decodes into a texture, exactly as a trial
// will load it.
bool Decodes(const std::string& path) {
  TextureTable scratch;
  return scratch.LoadTexture(path) >= 0;
}

// How the picture is named to the experimenter: the path as a Linux folder
// shows it, whichever of the two spellings the file was found under.
std::string DisplayPath(const std::string& name) {
  return "stim/" + platform::Utf8FromCp932(name).value_or(name) + ".jpg";
}

}  // namespace

std::vector<std::string> FindUnusablePictures(const StimulusCatalogue& catalogue) {
  std::vector<std::string> problems;
  for (const std::string& name : catalogue.AllNames()) {
    const std::string path = PicturePath(name);
    if (!std::filesystem::exists(std::filesystem::path(path)))
      problems.push_back(DisplayPath(name) + "（ファイルがありません）");
    else if (!Decodes(path))
      problems.push_back(DisplayPath(name) + "（JPEG として読めません）");
  }
  return problems;
}

bool CheckPictures(const StimulusCatalogue& catalogue) {
  const std::vector<std::string> problems = FindUnusablePictures(catalogue);
  if (problems.empty()) return true;
  std::string text = "次の画像が使えないため、実験を始められません。\n";
  for (const std::string& problem : problems) text += "\n" + problem;
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
  return false;
}
