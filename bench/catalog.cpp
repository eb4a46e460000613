/*
 * Builds the benchmark entries from their numbers alone: arithmetic on the number gives the key,
 * and a pseudo-random sequence seeded with it gives the text. Nothing is kept between calls, so
 * entry i comes out the same in every run. Absent keys go through the same formatting, with a
 * label that no entry carries.
 */
#include "bench/catalog.h"

#include <array>
#include <cstdio>

namespace qarn_bench {
namespace {

// "legend" must stay out of this list, because AbsentKey relies on it for a sure miss.
constexpr std::array<const char*, 8> kLabels = {"label",   "tooltip", "title",   "button",
                                                "message", "hint",    "caption", "status"};

// UI vocabulary, some of it accented, plus typographic punctuation: every
// character is in Windows-1252, so the ANSI file holds the same text.
constexpr std::array<const char16_t*, 40> kWords = {
    u"Open",        u"the",     u"file",      u"settings", u"to",      u"change", u"your",
    u"preferences", u"and",     u"continue",  u"Save",     u"changes", u"before", u"closing",
    u"window",      u"update",  u"available", u"now",      u"Größe",   u"ändern", u"Einstellungen",
    u"préférences", u"café",    u"naïve",     u"año",      u"señal",   u"façade", u"déjà",
    u"€",           u"–",       u"“Export”",  u"fichier",  u"Œuvre",   u"später", u"réessayer",
    u"connexion",   u"license", u"account",   u"sign",     u"in"};

std::string KeyOf(std::size_t area, std::size_t number, const char* label) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "/product/area%zu/%06zu/%s", area, number % 1000000, label);
  return buffer;
}

// Three to ten words. The draws for count, words and ending share one sequence, so reordering them
// changes the texts.
std::u16string ValueOf(std::size_t i) {
  Sequence random(0x9E3779B97F4A7C15ull ^ i);
  const std::size_t words = 3 + random.Below(8);
  std::u16string value;
  for (std::size_t w = 0; w < words; ++w) {
    if (w != 0) value += u' ';
    value += kWords[random.Below(kWords.size())];
  }
  value += random.Below(6) == 0 ? u"\u2026" : u".";
  return value;
}

}  // namespace

unsigned long long Sequence::Next() {
  unsigned long long z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<CatalogEntry> MakeCatalog(std::size_t count) {
  std::vector<CatalogEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Entry 1234 gets area 1234 % 97 = 70 and label index 12 % 8 = 4:
    // "/product/area70/001234/message". The six digits repeat after a million entries, but the
    // area then differs, which keeps keys unique below 97000000 entries.
    entries.push_back({KeyOf(i % 97, i, kLabels[(i / 97) % kLabels.size()]), ValueOf(i)});
  }
  return entries;
}

std::string AbsentKey(std::size_t i) { return KeyOf(i % 97, i, "legend"); }

}  // namespace qarn_bench
