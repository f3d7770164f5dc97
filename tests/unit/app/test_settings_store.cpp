// The settings file: how lines on disk become entries, how entries are read
// as numbers, and how the file is written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_store.h"
#include "platform/cp932.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::string, std::string>>;
using LoadResult = SettingsStore::LoadResult;

// Checks SettingsStore against exact expectations for its entries, the numbers read from them and
// the bytes it writes. The parsing and saving tests work on a real Vorlith.ini: LoadedFrom writes
// the bytes and loads them, and EntriesOf pairs m_keys with m_values by index after checking that
// both lists are m_count long. Order matters: a TempWorkingDir has to exist before a file is
// written, because the names are relative, and Load has to come before Save, because a store that
// was not loaded writes nothing. Tables cover parsing, number reading and links, and single tests
// cover the ways a save can go.
Entries EntriesOf(const SettingsStore& store) {
  EXPECT_EQ(store.m_keys.size(), static_cast<std::size_t>(store.m_count));
  EXPECT_EQ(store.m_values.size(), static_cast<std::size_t>(store.m_count));
  Entries entries;
  for (int i = 0; i < store.m_count; ++i) entries.emplace_back(store.m_keys[i], store.m_values[i]);
  return entries;
}

// The caller must already hold a TempWorkingDir, as the file name is relative. An unexpected load
// result is recorded without ending the test, so the caller's own checks on the entries still run.
SettingsStore LoadedFrom(const std::string& fileBytes, LoadResult expected = LoadResult::Read) {
  WriteBytes("Vorlith.ini", fileBytes);
  SettingsStore store;
  EXPECT_EQ(store.Load("Vorlith"), expected);
  return store;
}

struct LoadCase {
  const char* name;
  std::string fileBytes;
  // Compared in order: a repeated key stands where it first appeared, with its last value.
  Entries expected;
  // NotSettings for what no settings file holds: the store must not write
  // such a file back, or it would lose what it could not read.
  LoadResult result = LoadResult::Read;
};

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {
 protected:
  TempWorkingDir m_dir;
};

TEST_P(SettingsLoad, ReadsLinesIntoEntries) {
  const LoadCase& c = GetParam();
  SettingsStore store = LoadedFrom(c.fileBytes, c.result);
  // Holds for NotSettings cases too: the name is set whatever the content turns out to be.
  EXPECT_EQ(store.m_fileName, "Vorlith.ini");
  EXPECT_EQ(EntriesOf(store), c.expected);
}

// In CP932 the character ソ is the bytes 83 5C, and 5C is also the ASCII backslash. A parser that
// treated backslashes specially would damage this value.
const std::string kBlueSofa = *platform::Cp932FromUtf8("青いソファ");
const std::string kByteOrderMark = "\xEF\xBB\xBF";  // UTF-8's, as Notepad writes it

// A run of "=" acts as one separator and leading ones are skipped, so "subject==A" and
// "=subject=A" both give subject and A, while "= =" has a space as its key, trimmed to nothing.
// Lines are taken in pieces of at most 1023 bytes: 1500 bytes give 1023 and 477, and 1024 give
// 1023 and 1, both NotSettings. Exactly 1023 bytes followed by a line end or the end of the file
// is still a whole line, and its CR LF must not add an empty entry.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsLoad,
    ::testing::Values(
        LoadCase{"TwoKeys", "subject = S01\r\nrandom_seed = 12\r\n", {{"subject", "S01"}, {"random_seed", "12"}}},
        LoadCase{"LfOnlyOnDisk", "subject = S01\nrandom_seed = 12\n", {{"subject", "S01"}, {"random_seed", "12"}}},
        LoadCase{"LastLineWithoutLineEnd", "subject = S01", {{"subject", "S01"}}},
        LoadCase{"SpacesAndTabsTrimmedInnerSpaceKept", "  subject=  A B\t\r\n", {{"subject", "A B"}}},
        LoadCase{"ValueCutAtEquals", "subject = A=B\r\n", {{"subject", "A"}}},
        LoadCase{"DoubleEquals", "subject==A\r\n", {{"subject", "A"}}},
        LoadCase{"LeadingEquals", "=subject=A\r\n", {{"subject", "A"}}},
        LoadCase{"NoEqualsGivesEmptyValue", "flag\r\n", {{"flag", ""}}},
        LoadCase{"CommentAndSectionAreOrdinaryKeys", "; note\r\n[General]\r\n", {{"; note", ""}, {"[General]", ""}}},
        LoadCase{"KeysAreCaseSensitive", "Subject = X\r\nsubject = Y\r\n", {{"Subject", "X"}, {"subject", "Y"}}},
        LoadCase{"DuplicateKeepsFirstPlaceLastValue",
                 "subject = A\r\nother = 1\r\nsubject = B\r\n",
                 {{"subject", "B"}, {"other", "1"}}},
        LoadCase{"BlankAndWhiteLinesDropped", "\r\n   \t\r\n\n\r\nkey = v\r\n", {{"key", "v"}}},
        LoadCase{"EqualsSpaceEqualsIsEmptyKey", "= =\r\n", {{"", ""}}},
        LoadCase{"EqualsOnlyLineSkipped", "===\r\nkey = v\r\n", {{"key", "v"}}},
        LoadCase{"LoneCarriageReturnsEndLines", "k = v\rw\r\nj = x\r\r\n", {{"k", "v"}, {"w", ""}, {"j", "x"}}},
        LoadCase{"ZeroByteEndsLine",
                 "subject = S01\0junk\r\nnext = 2\r\n"s,
                 {{"subject", "S01"}, {"next", "2"}},
                 LoadResult::NotSettings},
        LoadCase{"LongLineInPiecesOf1023",
                 std::string(1500, 'a') + "\r\n",
                 {{std::string(1023, 'a'), ""}, {std::string(477, 'a'), ""}},
                 LoadResult::NotSettings},
        LoadCase{"LineOf1024BytesIsTooLong",
                 std::string(1024, 'd') + "\r\n",
                 {{std::string(1023, 'd'), ""}, {"d", ""}},
                 LoadResult::NotSettings},
        LoadCase{"CrLfRightAfterAFullPiece",
                 std::string(1023, 'b') + "\r\nkey = v\r\n",
                 {{std::string(1023, 'b'), ""}, {"key", "v"}}},
        LoadCase{"LastLineOf1023BytesWithoutLineEnd",
                 "key = v\r\n" + std::string(1023, 'e'),
                 {{"key", "v"}, {std::string(1023, 'e'), ""}}},
        LoadCase{"CrLfFillingTheLastByteOfAPiece",
                 std::string(1022, 'c') + "\r\nkey = v\r\n",
                 {{std::string(1022, 'c'), ""}, {"key", "v"}}},
        LoadCase{"Cp932ValueWithBackslashByteKept", "subject = " + kBlueSofa + "\r\n", {{"subject", kBlueSofa}}},
        LoadCase{"ByteOrderMarkSkipped",
                 kByteOrderMark + "subject = S01\r\nrandom_seed = 4\r\n",
                 {{"subject", "S01"}, {"random_seed", "4"}}},
        LoadCase{
            "ByteOrderMarkTextTakenAsCp932", kByteOrderMark + "subject = 青いソファ\r\n", {{"subject", kBlueSofa}}},
        LoadCase{"ByteOrderMarkBeforeBytesThatAreNotUtf8",
                 kByteOrderMark + "subject = " + kBlueSofa + "\r\n",
                 {{"subject", kBlueSofa}}},
        LoadCase{"ByteOrderMarkOnlyAtTheStart",
                 "a = 1\r\n" + kByteOrderMark + "b = 2\r\n",
                 {{"a", "1"}, {kByteOrderMark + "b", "2"}}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(SettingsStoreTest, MissingFileLeavesStoreEmpty) {
  TempWorkingDir dir;
  SettingsStore store;
  EXPECT_EQ(store.Load("Vorlith"), LoadResult::Missing);
  EXPECT_EQ(store.m_fileName, "Vorlith.ini");
  EXPECT_EQ(store.m_count, 0);
  // The variable holds the default beforehand: a failed lookup must leave it alone, so callers can
  // read settings over their defaults.
  std::string subject = "SBJ0000";
  EXPECT_FALSE(store.GetString("subject", subject));
  EXPECT_EQ(subject, "SBJ0000");
}

struct IntCase {
  const char* text;
  std::int32_t expected;
};

// Needs no directory, because the entries are set in memory and no file is touched.
class SettingsGetInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(SettingsGetInt, ReadsLeadingDecimalClampedTo32Bits) {
  SettingsStore store;
  store.SetString("random_seed", GetParam().text);
  // 555 is not among the expected values, so a variable that was never written shows up as a
  // failure.
  std::int32_t value = 555;
  // The result says that the key exists, not that its text is a number: "abc" and "" return true
  // and give 0.
  EXPECT_TRUE(store.GetInt("random_seed", value));
  EXPECT_EQ(value, GetParam().expected) << "value text \"" << GetParam().text << "\"";
}

// Leading spaces and a sign are accepted and reading stops at the first other character, so "
// +42xyz" gives 42. Text too long even for 64 bits must clamp as well, not wrap. The lowest value
// is written as -2147483647 - 1 because 2147483648 does not fit an int before the minus is
// applied.
INSTANTIATE_TEST_SUITE_P(Values, SettingsGetInt,
                         ::testing::Values(IntCase{"12", 12}, IntCase{"-7", -7}, IntCase{"0", 0},
                                           IntCase{"  +42xyz", 42}, IntCase{"12abc", 12}, IntCase{"abc", 0},
                                           IntCase{"", 0}, IntCase{"2147483647", 2147483647},
                                           IntCase{"2147483648", 2147483647}, IntCase{"99999999999", 2147483647},
                                           IntCase{"99999999999999999999999", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"-99999999999", -2147483647 - 1}));

TEST(SettingsStoreTest, GetIntOfMissingKeyLeavesVariable) {
  SettingsStore store;
  // Differs from the key asked for by its capital letter alone, which is enough to make that key
  // missing.
  store.SetString("Random_seed", "5");
  std::int32_t value = 555;
  EXPECT_FALSE(store.GetInt("random_seed", value));
  EXPECT_EQ(value, 555);
}

TEST(SettingsStoreTest, SavesWhatItLoadedWithTheProgramsValues) {
  TempWorkingDir dir;
  SettingsStore store = LoadedFrom("flag\r\nSubject = X\r\nsubject = A\r\n\r\nsubject = B\r\n= =\r\n[General]\r\n");
  // An existing key is overwritten where it stands, while the new random_seed below goes to the
  // end. The written order shows both.
  store.SetString("subject", "S02");
  store.SetInt("random_seed", -7);
  store.Save();
  // The blank line is gone, the two subject lines have become one, and keys without a value gain "
  // = ".
  EXPECT_EQ(ReadBytes("Vorlith.ini"),
            "flag = \r\nSubject = X\r\nsubject = S02\r\n = \r\n[General] = \r\nrandom_seed = -7\r\n");

  // Read back, every entry returns but the empty key: its line " = " is a
  // lone "=" once trimmed, which has no key at all.
  SettingsStore reread;
  reread.Load("Vorlith");
  EXPECT_EQ(EntriesOf(reread),
            (Entries{{"flag", ""}, {"Subject", "X"}, {"subject", "S02"}, {"[General]", ""}, {"random_seed", "-7"}}));
}

TEST(SettingsStoreTest, FirstSaveWithoutFileWritesTheTwoKeys) {
  TempWorkingDir dir;
  SettingsStore store;
  // There is no file to read, but this call gives the store the name that Save writes to.
  store.Load("Vorlith");
  store.SetString("subject", "SBJ0000");
  store.SetInt("random_seed", 0);
  store.Save();
  EXPECT_EQ(ReadBytes("Vorlith.ini"), "subject = SBJ0000\r\nrandom_seed = 0\r\n");
}

// A save that cannot be completed must not cost the file it replaces.
TEST(SettingsStoreTest, FailedSaveKeepsOldFileWhole) {
  TempWorkingDir dir;
  const std::string old = "subject = S01\r\nrandom_seed = 12\r\n";
  SettingsStore store = LoadedFrom(old);
  // Makes the new text far longer than the size limit set below, so the write has to fail.
  store.SetString("subject", std::string(4096, 'x'));

  // A file size limit makes the disk look full to this process, root or not.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that Save can handle.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // A copy with only the soft limit lowered: an unprivileged process could not raise the hard
  // limit again.
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  store.Save();
  // Restored before the checks, since the limit holds for the whole process and would hit later
  // tests and their output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(ReadBytes("Vorlith.ini"), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  // ElementsAre asks for exactly this one name, so a missing settings file fails here as well as
  // an extra one.
  EXPECT_THAT(names, ::testing::ElementsAre("Vorlith.ini")) << "no temporary file may be left behind";
}

TEST(SettingsStoreTest, SaveWithoutLoadWritesNothing) {
  TempWorkingDir dir;
  SettingsStore store;
  // Gives the store something to write, so the empty folder is not merely the result of an empty
  // store.
  store.SetString("subject", "S01");
  store.Save();
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A file of many lines loads whole, in order, with the rules of duplicate
// keys: how fast is for the benchmark.
TEST(SettingsStoreTest, HundredThousandLinesLoadWhole) {
  TempWorkingDir dir;
  constexpr int kLines = 100000;
  std::string file;
  for (int i = 0; i < kLines; ++i) file += "key" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  // Repeats the first and the last key. Neither may add an entry, so the count stays at kLines.
  file += "key0 = again\r\nkey99999 = -1\r\n";
  SettingsStore store = LoadedFrom(file);

  // Ends the test on a wrong count, because the fixed index 54321 below could then lie outside the
  // list.
  ASSERT_EQ(store.m_count, kLines);
  EXPECT_EQ(store.m_keys.front(), "key0");
  EXPECT_EQ(store.m_keys[54321], "key54321");
  EXPECT_EQ(store.m_keys.back(), "key99999");
  std::string value;
  EXPECT_TRUE(store.GetString("key0", value));
  EXPECT_EQ(value, "again");
  std::int32_t number = 0;
  EXPECT_TRUE(store.GetInt("key54321", number));
  EXPECT_EQ(number, 54321);
  EXPECT_TRUE(store.GetInt("key99999", number));
  EXPECT_EQ(number, -1);
  EXPECT_FALSE(store.GetString("key100000", value));
}

// Vorlith.ini may be a link to a file kept elsewhere (a lab's shared
// settings): saving writes that file, in its own folder, and the link stays.
struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
  std::string linkedFile;                                  // where the links end
  // When false, the link points at nothing: Load reports Missing, and Save has to create the file
  // at the link's end.
  bool linkedFileExists;
};

class SettingsSaveThroughLink : public ::testing::TestWithParam<LinkCase> {
 protected:
  TempWorkingDir m_dir;
};

TEST_P(SettingsSaveThroughLink, ReplacesTheLinkedFileAndKeepsTheLink) {
  const LinkCase& c = GetParam();
  // The folder must exist before the linked file and the links inside it are made.
  std::filesystem::create_directory("shared");
  if (c.linkedFileExists) WriteBytes(c.linkedFile, "subject = S01\r\n");
  // A link stores its target as text, so the target may be absent. A relative one counts from the
  // link's own folder: "lab.ini" in shared/next.ini means shared/lab.ini.
  for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, link);

  SettingsStore store;
  EXPECT_EQ(store.Load("Vorlith"), c.linkedFileExists ? LoadResult::Read : LoadResult::Missing);
  store.SetString("subject", "S02");
  store.SetInt("random_seed", 5);
  store.Save();

  EXPECT_EQ(ReadBytes(c.linkedFile), "subject = S02\r\nrandom_seed = 5\r\n");
  for (const auto& link : c.links) {
    // is_symlink looks at the name itself without following it, so a link replaced by a file with
    // the right content is still noticed.
    EXPECT_TRUE(std::filesystem::is_symlink(link.first)) << link.first << " was replaced by a plain file";
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
    // A leftover temporary file shows by its extension, in the link's folder or in the shared one.
    EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".ini") << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, SettingsSaveThroughLink,
    ::testing::Values(LinkCase{"IntoAnotherFolder", {{"Vorlith.ini", "shared/lab.ini"}}, "shared/lab.ini", true},
                      LinkCase{"ChainRelativeToEachLinksFolder",
                               {{"Vorlith.ini", "shared/next.ini"}, {"shared/next.ini", "lab.ini"}},
                               "shared/lab.ini",
                               true},
                      LinkCase{"ToAFileNotThereYet", {{"Vorlith.ini", "shared/lab.ini"}}, "shared/lab.ini", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
