// brenzil-stimuli DIR: writes the sample pictures of the experiment,
// DIR/stim/<name>.jpg for every picture of the catalogue, file names in
// UTF-8. Each picture is a plain card in the colour of its category with its
// name written across it; the cards come in a few sizes, so that the layout
// of a trial (pictures centred vertically, boxes of their size) can be seen
// working. Running it again writes the same files again.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "experiment/design/stimulus_catalogue.h"
#include "platform/cp932.h"
#include "platform/jpeg_encoder.h"
#include "platform/text_raster.h"

namespace {

constexpr char kProgram[] = "brenzil-stimuli";
constexpr int kJpegQuality = 90;
constexpr int kBorder = 6;
constexpr std::int32_t kNameHeight = 40;

struct CardSize {
  int width;
  int height;
};
// Cards take these sizes in turn, in the order of their list; each category
// starts at another size, so the two pictures of a pair differ in size.
constexpr CardSize kSizes[] = {{400, 300}, {360, 320}, {480, 270}};

// Colours are 0xRRGGBB pixel words (blue in the low byte).
struct Category {
  const std::string* names;
  std::size_t count;
  std::uint32_t card;
  std::uint32_t border;
  std::size_t firstSize;
};

// COLORREF holds red in the low byte, the pixels blue.
COLORREF ColorRefOf(std::uint32_t pixel) { return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF); }

bool IsBorder(int x, int y, const CardSize& size) {
  return x < kBorder || y < kBorder || x >= size.width - kBorder || y >= size.height - kBorder;
}

// The card's pixels, row after row, or nothing when the name cannot be
// drawn (not code page 932 text, or no bitmap).
std::optional<std::vector<std::uint32_t>> DrawCard(const std::string& name, const CardSize& size,
                                                   const Category& category) {
  const platform::TextStyle style{"", kNameHeight, 0xFFFFFF, ColorRefOf(category.card)};
  const RECT whole{0, 0, size.width, size.height};
  std::vector<std::uint32_t> text =
      platform::RenderText(name, style, DT_CENTER | DT_VCENTER | DT_SINGLELINE, size.width, size.height, whole);
  if (text.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)) return std::nullopt;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      std::uint32_t& pixel = text[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + x];
      if (pixel == 0) pixel = IsBorder(x, y, size) ? category.border : category.card;
    }
  }
  return text;
}

bool WriteCard(const std::filesystem::path& folder, const std::string& name, const CardSize& size,
               const Category& category) {
  const std::optional<std::string> fileName = platform::Utf8FromCp932(name);
  if (!fileName) {
    std::fprintf(stderr, "%s: a picture name is not code page 932 text\n", kProgram);
    return false;
  }
  const std::string path = (folder / (*fileName + ".jpg")).string();
  const std::optional<std::vector<std::uint32_t>> pixels = DrawCard(name, size, category);
  if (!pixels) {
    std::fprintf(stderr, "%s: cannot draw the card of %s\n", kProgram, fileName->c_str());
    return false;
  }
  if (!platform::WriteJpegFile(path, pixels->data(), size.width, size.height, size.width * 4, kJpegQuality)) {
    std::fprintf(stderr, "%s: cannot write %s\n", kProgram, path.c_str());
    return false;
  }
  return true;
}

bool WriteCategory(const std::filesystem::path& folder, const Category& category) {
  for (std::size_t i = 0; i < category.count; ++i) {
    if (!WriteCard(folder, category.names[i], kSizes[(category.firstSize + i) % std::size(kSizes)], category))
      return false;
  }
  return true;
}

bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "%s: cannot create the folder %s: %s\n", kProgram, folder.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\nwrites the sample pictures as DIR/stim/<name>.jpg\n", kProgram);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "stim";
  platform::HeadlessTextContext text(argc, argv);
  if (!MakeFolder(folder)) return 1;

  const StimulusCatalogue& c = g_catalogue;
  const Category categories[] = {
      {c.SweetNames.data(), c.SweetNames.size(), 0xE0709A, 0x9C3A60, 0},
      {c.AnimalNames.data(), c.AnimalNames.size(), 0x4E9E4E, 0x2A5E2A, 1},
      {c.ShoeNames.data(), c.ShoeNames.size(), 0x4E78C8, 0x2A4278, 2},
      {c.FurnitureNames.data(), c.FurnitureNames.size(), 0xB8803C, 0x6E4A1E, 0},
  };
  for (const Category& category : categories) {
    if (!WriteCategory(folder, category)) return 1;
  }
  return 0;
}
