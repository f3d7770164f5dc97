// brenzil-stimuli [--catalogue FILE.csv] DIR: writes placeholder pictures,
// DIR/stim/<name>.jpg for every picture of the built-in catalogue, or of a
// lab's catalogue file, file names in UTF-8. Each picture is a plain card in
// the colour of its part (flagged or other, critical, filler or practice)
// with its name written across it; the cards come in a few sizes, so that
// the layout of a trial (pictures centred vertically, boxes of their size)
// can be seen working. A picture already in the folder is never replaced:
// it may be the lab's own, or one edited by hand.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "experiment/design/catalogue_file.h"
#include "experiment/design/study_catalogue.h"
#include "platform/jpeg_encoder.h"
#include "platform/text_raster.h"
#include "platform/translation.h"
#include "res/version.h"

namespace {

constexpr char kProgram[] = "brenzil-stimuli";
constexpr char kUsage[] =
    "usage: brenzil-stimuli [--catalogue FILE.csv] DIR\n"
    "Writes a placeholder picture DIR/stim/<name>.jpg for every picture of the built-in\n"
    "catalogue, or of the catalogue file FILE.csv, that is not there yet; pictures\n"
    "already in DIR/stim are kept as they are.\n"
    "  --catalogue FILE.csv  the pictures of a lab's catalogue file\n"
    "  -h, --help            show this and exit\n"
    "  --version             show the version and exit\n"
    "DIR is made when it is not there, but not its parent folder.\n"
    "Exit status: 0 every picture is there; 1 a picture, DIR or DIR/stim could not be\n"
    "made, or the catalogue file cannot be used; 2 a wrong command line.\n";
constexpr int kJpegQuality = 90;
constexpr int kBorder = 6;
constexpr std::int32_t kNameHeight = 40;

struct CardSize {
  int width;
  int height;
};
// Cards take these sizes in turn, in the order of their list; each part
// starts at another size, so that the two pictures of a pair differ in size.
constexpr CardSize kSizes[] = {{400, 300}, {360, 320}, {480, 270}};

// Colours are 0xRRGGBB pixel words (blue in the low byte).
struct CardStyle {
  std::uint32_t card;
  std::uint32_t border;
  std::size_t firstSize;
};
// The built-in catalogue's sweets, animals, shoes and furniture keep the
// colours they have always had; practice pairs are grey.
constexpr CardStyle kCriticalFlagged{0xE0709A, 0x9C3A60, 0};
constexpr CardStyle kCriticalOther{0x4E9E4E, 0x2A5E2A, 1};
constexpr CardStyle kFillerFlagged{0x4E78C8, 0x2A4278, 2};
constexpr CardStyle kFillerOther{0xB8803C, 0x6E4A1E, 0};
constexpr CardStyle kPracticeFlagged{0x8A8A8A, 0x4A4A4A, 1};
constexpr CardStyle kPracticeOther{0x6A6A7A, 0x3A3A4A, 2};

struct Options {
  std::string folder;
  std::string catalogue;  // empty: the built-in catalogue
};

struct Tally {
  int made = 0;
  int kept = 0;
};

// A text colour holds red in the low byte, the pixels blue.
std::uint32_t TextColourOf(std::uint32_t pixel) {
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

bool IsBorder(int x, int y, const CardSize& size) {
  return x < kBorder || y < kBorder || x >= size.width - kBorder || y >= size.height - kBorder;
}

// The card's pixels, row after row, or nothing when the name cannot be
// drawn (not UTF-8 text, or no bitmap).
std::optional<std::vector<std::uint32_t>> DrawCard(const std::string& name, const CardSize& size,
                                                   const CardStyle& style) {
  const platform::TextStyle text{"", kNameHeight, 0xFFFFFF, TextColourOf(style.card)};
  const platform::Rect whole{0, 0, size.width, size.height};
  std::vector<std::uint32_t> pixels =
      platform::RenderText(name, text, platform::text::Centred | platform::text::Middle | platform::text::SingleLine,
                           size.width, size.height, whole);
  if (pixels.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
    return std::nullopt;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      std::uint32_t& pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + x];
      if (pixel == 0) pixel = IsBorder(x, y, size) ? style.border : style.card;
    }
  }
  return pixels;
}

// Anything already at the path (a picture, a link, even a folder) is left
// alone; the picture check at Start says what is wrong with it, if anything.
bool IsTaken(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool WriteCard(const std::filesystem::path& folder, const std::string& name, const CardSize& size,
               const CardStyle& style, Tally& tally) {
  const std::filesystem::path path = folder / (name + ".jpg");
  if (IsTaken(path)) {
    ++tally.kept;
    return true;
  }
  const std::optional<std::vector<std::uint32_t>> pixels = DrawCard(name, size, style);
  if (!pixels) {
    std::fprintf(stderr, "%s: the card of %s cannot be drawn\n", kProgram, name.c_str());
    return false;
  }
  if (!platform::WriteJpegFile(path.string(), pixels->data(), size.width, size.height, size.width * 4, kJpegQuality)) {
    std::fprintf(stderr, "%s: %s cannot be written\n", kProgram, path.c_str());
    return false;
  }
  ++tally.made;
  return true;
}

// One side of a list of pairs; a name that an earlier card has taken is not
// drawn again.
bool WriteCards(const std::filesystem::path& folder, const std::vector<PicturePair>& pairs, bool flagged,
                const CardStyle& style, std::set<std::string>& done, Tally& tally) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::string& name = flagged ? pairs[i].flagged : pairs[i].other;
    if (!done.insert(name).second) continue;
    if (!WriteCard(folder, name, kSizes[(style.firstSize + i) % std::size(kSizes)], style, tally)) return false;
  }
  return true;
}

bool WriteCatalogue(const std::filesystem::path& folder, const StudyCatalogue& catalogue, Tally& tally) {
  std::set<std::string> done;
  return WriteCards(folder, catalogue.critical, true, kCriticalFlagged, done, tally) &&
         WriteCards(folder, catalogue.critical, false, kCriticalOther, done, tally) &&
         WriteCards(folder, catalogue.filler, true, kFillerFlagged, done, tally) &&
         WriteCards(folder, catalogue.filler, false, kFillerOther, done, tally) &&
         WriteCards(folder, catalogue.practice, true, kPracticeFlagged, done, tally) &&
         WriteCards(folder, catalogue.practice, false, kPracticeOther, done, tally);
}

// The folder, made when it is not there; its parent must be: a mistyped
// path ("/media/usb/studdy/run") is said, not made in full.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  const std::filesystem::path parent = folder.parent_path().empty() ? "." : folder.parent_path();
  if (!std::filesystem::is_directory(parent, error)) {
    std::fprintf(stderr, "%s: the folder %s cannot be made: %s is not a folder (make it first)\n", kProgram,
                 folder.c_str(), parent.c_str());
    return false;
  }
  std::filesystem::create_directory(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "%s: the folder %s cannot be made: %s\n", kProgram, folder.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return false;
  }
  return true;
}

// The problems of a catalogue file told at most; a file wrong throughout
// (a picture folder's listing saved as a catalogue) says enough with them,
// and the rest are counted.
constexpr std::size_t kProblemsTold = 20;

// The catalogue file's pictures, or nothing, with its problems on standard
// error.
std::optional<StudyCatalogue> CatalogueOf(const std::string& path) {
  if (path.empty()) return BuiltInStudyCatalogue();
  CatalogueRead read = ReadCatalogueFile(path);
  for (std::size_t i = 0; i < read.problems.size() && i < kProblemsTold; ++i) {
    const CatalogueProblem& problem = read.problems[i];
    if (problem.line > 0) {
      std::fprintf(stderr, "%s: %s, line %d: %s\n", kProgram, path.c_str(), problem.line, problem.reason.c_str());
    } else {
      std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), problem.reason.c_str());
    }
  }
  if (read.problems.size() > kProblemsTold)
    std::fprintf(stderr, "%s: %s: and %zu more problems\n", kProgram, path.c_str(),
                 read.problems.size() - kProblemsTold);
  return std::move(read.catalogue);
}

void TellTally(const std::filesystem::path& folder, const Tally& tally) {
  if (tally.made == 0) {
    std::printf("%s: all %d pictures are already in %s; none was changed\n", kProgram, tally.kept, folder.c_str());
  } else if (tally.kept == 0) {
    std::printf("%s: made %d placeholder pictures in %s\n", kProgram, tally.made, folder.c_str());
  } else {
    std::printf("%s: made the %d missing placeholder pictures in %s and kept the %d already there\n", kProgram,
                tally.made, folder.c_str(), tally.kept);
  }
}

// The options, or the exit status when the command line has been answered
// (0) or refused (2). An argument that begins with "-" is never a folder:
// "--help" misspelt must not become a folder full of pictures.
std::optional<int> ReadOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--help" || argument == "-h") return std::fputs(kUsage, stdout) >= 0 ? 0 : 1;
    if (argument == "--version") return std::printf("%s %s\n", kProgram, kBrenzilVersion) >= 0 ? 0 : 1;
    if (argument == "--catalogue" && i + 1 < argc) {
      options.catalogue = argv[++i];
    } else if (argument.starts_with('-')) {
      if (argument == "--catalogue") {
        std::fprintf(stderr, "%s: --catalogue needs a catalogue file\n%s", kProgram, kUsage);
      } else {
        std::fprintf(stderr, "%s: unknown option %s\n%s", kProgram, argv[i], kUsage);
      }
      return 2;
    } else {
      folders.emplace_back(argument);
    }
  }
  if (folders.size() != 1) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram, folders.empty() ? "no folder given" : "give one folder only", kUsage);
    return 2;
  }
  options.folder = folders.front();
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::optional<int> answered = ReadOptions(argc, argv, options)) return *answered;
  const std::filesystem::path folder = std::filesystem::path(options.folder) / "stim";
  int qtArguments = 1;
  platform::HeadlessTextContext text(qtArguments, argv);
  platform::SetLanguage("en");
  const std::optional<StudyCatalogue> catalogue = CatalogueOf(options.catalogue);
  if (!catalogue || !MakeFolder(folder.parent_path()) || !MakeFolder(folder)) return 1;
  Tally tally;
  const bool written = WriteCatalogue(folder, *catalogue, tally);
  TellTally(folder, tally);
  return written ? 0 : 1;
}
