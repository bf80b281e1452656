// The skin parser against the catalogue, damaged catalogue blocks and blocks
// built by hand with a correct checksum but a broken structure.
#include "skin_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "generated/skin_catalogue.h"

namespace vantrelle::skin {
namespace {

using Bytes = std::vector<unsigned char>;

// Appends b to a copy of a and returns it, so blocks can be assembled from parts in one
// expression, as `good + Bytes(32, 0)` does further down.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Catalogue skins are numbered from 1 and stored from index 0, so skin 4 is kSkinCatalogue[3].
Bytes CatalogueBlock(int number) {
  const CatalogueSkin& s = kSkinCatalogue[number - 1];
  return Bytes(s.data, s.data + s.size);
}

// Parses into a throwaway Theme, for tests that need only the error.
ParseError Parse(const Bytes& b) {
  Theme theme;
  return ParseSkin(b.data(), b.size(), theme);
}

// Writes v little-endian, so 0x1234 at `at` becomes 34 12.
void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// Fixes the declared length and checksum after an edit, so that only the
// structural fault under test remains.
void Seal(Bytes& b) {
  // The declared length sits at byte 6 and covers the whole block, header included. The checksum
  // at byte 12 covers only the bytes after the header, so a header-only edit such as the field
  // count or the magic leaves it valid.
  Put32(b, 6, static_cast<std::uint32_t>(b.size()));
  Put32(b, 12, Crc32(b.data() + kHeaderSize, b.size() - kHeaderSize));
}

// A block assembled from fields; the field count is the number given.
struct Field {
  std::uint16_t tag;
  Bytes body;
};

// Copies the magic and zero-fills the rest of the header, then writes the field count at byte 10.
// Each field follows as a 2-byte tag, a 2-byte body length and the body. Sealing last makes the
// length and checksum match whatever was appended.
Bytes Block(const std::vector<Field>& fields) {
  Bytes b(kMagic, kMagic + sizeof kMagic);
  b.resize(kHeaderSize);
  Put16(b, 10, static_cast<unsigned>(fields.size()));
  for (const Field& f : fields) {
    const std::size_t at = b.size();
    b.resize(at + kFieldHeaderSize);
    Put16(b, at, f.tag);
    Put16(b, at + 2, static_cast<unsigned>(f.body.size()));
    b.insert(b.end(), f.body.begin(), f.body.end());
  }
  Seal(b);
  return b;
}

// Names are stored with their terminating NUL: "x" becomes 'x', 0.
Bytes Name(const std::string& s) { return Bytes(s.begin(), s.end()) + Bytes{0}; }

Bytes GoodPalette() {
  Bytes p;
  // Each palette entry is 4 bytes, the slot index and then three colour bytes, one entry for each
  // slot from 0 upward. The edits in StructuralFaultsAreRejected depend on this layout.
  for (int slot = 0; slot < kSlotCount; ++slot) p.insert(p.end(), {static_cast<unsigned char>(slot), 10, 20, 30});
  return p;
}

// By the cases below, the bytes are corner, border, radio size and flags: 13, 0, 8 and 0x80 in
// those places are rejected.
Bytes GoodMetrics() { return {4, 1, 12, kFlagGradient}; }

// Linearises each sRGB channel, then weights red, green and blue. White gives 1.0 and black gives
// 0.0.
double Luminance(Rgb c) {
  auto lin = [](int v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The ratio puts the lighter colour on top and runs from 1 for equal colours to 21 for black on
// white, since (1 + 0.05) / (0 + 0.05) = 21.
double Contrast(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

}  // namespace

TEST(SkinFormat, Crc32IsTheStandardOne) {
  const char* check = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for the text "123456789".
  EXPECT_EQ(Crc32(reinterpret_cast<const unsigned char*>(check), 9), 0xCBF43926u);
}

TEST(SkinCatalogue, EverySkinParsesAndStartsWithTheMagic) {
  for (int n = 1; n <= kSkinCount; ++n) {
    SCOPED_TRACE(n);
    const Bytes b = CatalogueBlock(n);
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(std::memcmp(b.data(), ".SHE\x00\x03", 6), 0);
    Theme theme;
    ASSERT_EQ(ParseSkin(b.data(), b.size(), theme), ParseError::kNone);
    // The name starts with the skin's number padded to two digits: skin 7 must begin "07", skin 42
    // "42".
    EXPECT_EQ(std::string(theme.name).substr(0, 2), std::string(n < 10 ? "0" : "") + std::to_string(n));
  }
}

// Every skin must stay readable: text on its ground, captions on buttons.
TEST(SkinCatalogue, EverySkinIsReadable) {
  const struct { Slot ink, ground; double least; } pairs[] = {
      {kWindowText, kWindowBack, 4.5}, {kGroupText, kWindowBack, 3.0},
      {kButtonText, kButtonBottom, 3.0}, {kButtonText, kButtonTop, 3.0},
      {kButtonText, kButtonHotBottom, 3.0}, {kButtonText, kButtonPressed, 3.0},
      {kEditText, kEditBack, 4.5}, {kRadioText, kWindowBack, 4.5},
      {kCaptionText, kCaptionBack, 3.0}, {kRadioDot, kRadioBack, 2.0},
      {kFocus, kButtonBottom, 1.5},
  };
  for (int n = 1; n <= kSkinCount; ++n) {
    Theme theme;
    const Bytes b = CatalogueBlock(n);
    ASSERT_EQ(ParseSkin(b.data(), b.size(), theme), ParseError::kNone);
    for (const auto& p : pairs) {
      EXPECT_GE(Contrast(theme.colours[p.ink], theme.colours[p.ground]), p.least)
          << "skin " << n << " slots " << int(p.ink) << " on " << int(p.ground);
    }
  }
}

// Any two skins differ visibly in the colours that cover most of a window.
TEST(SkinCatalogue, SkinsLookDifferent) {
  std::vector<Theme> themes(kSkinCount);
  for (int n = 1; n <= kSkinCount; ++n) {
    const Bytes b = CatalogueBlock(n);
    ASSERT_EQ(ParseSkin(b.data(), b.size(), themes[n - 1]), ParseError::kNone);
  }
  // This is the straight-line distance between colours in RGB space. If two skins differ by 10 in
  // each channel of only one slot, d is sqrt(300), about 17.3, and the pair fails.
  auto distance = [](Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(double(dr * dr + dg * dg + db * db));
  };
  for (int i = 0; i < kSkinCount; ++i) {
    for (int j = i + 1; j < kSkinCount; ++j) {
      double d = 0;
      for (Slot s : {kWindowBack, kButtonBottom, kGroupText}) d += distance(themes[i].colours[s], themes[j].colours[s]);
      EXPECT_GE(d, 30.0) << "skins " << i + 1 << " and " << j + 1;
    }
  }
}

TEST(SkinFormat, NullOrEmptyMeansNoSkin) {
  Theme theme;
  EXPECT_EQ(ParseSkin(nullptr, 100, theme), ParseError::kNullOrEmpty);
  const Bytes b = CatalogueBlock(4);
  EXPECT_EQ(ParseSkin(b.data(), 0, theme), ParseError::kNullOrEmpty);
}

TEST(SkinFormat, EveryTruncationIsRejected) {
  for (int n : {1, 4, 42, 58}) {
    const Bytes b = CatalogueBlock(n);
    // Every cut length from 1 to size - 1 is tried, so the parser must reject both a header cut
    // short and a block shorter than its declared length.
    for (std::size_t length = 1; length < b.size(); ++length) {
      Theme theme;
      EXPECT_NE(ParseSkin(b.data(), length, theme), ParseError::kNone) << "skin " << n << " cut at " << length;
    }
  }
}

// A flipped bit anywhere after the magic is caught (mostly by the checksum).
TEST(SkinFormat, EveryCorruptedByteIsRejected) {
  const Bytes good = CatalogueBlock(4);
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (unsigned char mask : {0x01, 0x80}) {
      Bytes b = good;
      b[at] ^= mask;
      EXPECT_NE(Parse(b), ParseError::kNone) << "byte " << at << " mask " << int(mask);
    }
  }
  Bytes b = good;
  // Flipping a byte inside the body must be reported as a checksum fault rather than a structural
  // one, so the checksum is tested before the body is read.
  b[kHeaderSize + 10] ^= 0x40;
  EXPECT_EQ(Parse(b), ParseError::kBadChecksum);
}

TEST(SkinFormat, DeclaredLengthsThatDoNotFitAreRejected) {
  const Bytes good = CatalogueBlock(4);
  Bytes longer = good;
  // This edit is not sealed, which needs no resealing: the length lies in the header, outside the
  // checksum.
  Put32(longer, 6, static_cast<std::uint32_t>(good.size() + 1));
  EXPECT_EQ(Parse(longer), ParseError::kLengthMismatch);

  Bytes huge = good;
  Put32(huge, 6, 0xFFFFFFFFu);
  // The real size also differs from both values, so kTooLarge here shows that the size cap is
  // checked before the declared length is compared with the real one.
  EXPECT_EQ(Parse(huge), ParseError::kTooLarge);
  Put32(huge, 6, kMaxBlockSize + 1);
  EXPECT_EQ(Parse(huge), ParseError::kTooLarge);

  Bytes padded = good + Bytes(32, 0);  // more bytes than declared
  EXPECT_EQ(Parse(padded), ParseError::kLengthMismatch);

  // A field whose declared length runs past the block.
  Bytes overrun = Block({{kTagName, Name("x")}, {kTagPalette, GoodPalette()}, {kTagMetrics, GoodMetrics()}});
  // The first field's length lies right after its tag. Resealing updates the checksum over the
  // changed body, so only the overrun is left to catch.
  Put16(overrun, kHeaderSize + 2, 0xFFFF);
  Seal(overrun);
  EXPECT_EQ(Parse(overrun), ParseError::kFieldOverrun);
}

TEST(SkinFormat, StructuralFaultsAreRejected) {
  const Field name{kTagName, Name("Test")}, palette{kTagPalette, GoodPalette()},
      metrics{kTagMetrics, GoodMetrics()};
  Bytes duplicateSlot = GoodPalette();
  // The second entry begins at byte 4, so setting it to 0 gives slot 0 twice and leaves slot 1
  // unset.
  duplicateSlot[4] = 0;
  Bytes slotOutOfRange = GoodPalette();
  slotOutOfRange[0] = kSlotCount;
  Bytes shortPalette = GoodPalette();
  // Dropping the last 4 bytes removes exactly one palette entry.
  shortPalette.resize(shortPalette.size() - 4);

  const struct {
    const char* what;
    std::vector<Field> fields;
    ParseError expected;
  } cases[] = {
      {"all three fields", {name, palette, metrics}, ParseError::kNone},
      {"with padding", {name, {kTagPadding, Bytes(300, 0xAB)}, palette, metrics}, ParseError::kNone},
      {"no fields", {}, ParseError::kBadFieldCount},
      {"palette missing", {name, metrics}, ParseError::kMissingField},
      {"name twice", {name, palette, name, metrics}, ParseError::kDuplicateField},
      {"unknown tag", {name, palette, metrics, {0x0042, Bytes{1}}}, ParseError::kUnknownField},
      {"name not terminated", {{kTagName, Bytes{'a', 'b'}}, palette, metrics}, ParseError::kBadName},
      {"NUL inside the name", {{kTagName, Bytes{'a', 0, 'b', 0}}, palette, metrics}, ParseError::kBadName},
      {"empty name", {{kTagName, Bytes{0}}, palette, metrics}, ParseError::kBadName},
      {"name too long", {{kTagName, Name(std::string(kMaxNameBytes, 'n'))}, palette, metrics},
       ParseError::kBadName},
      {"palette short by one slot",
       {name, {kTagPalette, shortPalette}, metrics},
       ParseError::kBadPalette},
      {"slot given twice", {name, {kTagPalette, duplicateSlot}, metrics}, ParseError::kBadPalette},
      {"slot out of range", {name, {kTagPalette, slotOutOfRange}, metrics}, ParseError::kBadPalette},
      {"corner too round", {name, palette, {kTagMetrics, Bytes{13, 1, 12, 0}}}, ParseError::kBadMetrics},
      {"no border", {name, palette, {kTagMetrics, Bytes{0, 0, 12, 0}}}, ParseError::kBadMetrics},
      {"radio too small", {name, palette, {kTagMetrics, Bytes{0, 1, 8, 0}}}, ParseError::kBadMetrics},
      {"unknown flag", {name, palette, {kTagMetrics, Bytes{0, 1, 12, 0x80}}}, ParseError::kBadMetrics},
      {"metrics too long", {name, palette, {kTagMetrics, Bytes{0, 1, 12, 0, 0}}}, ParseError::kBadMetrics},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(Block(c.fields)), c.expected) << c.what;
  }

  Bytes trailing = Block({name, palette, metrics}) + Bytes{1, 2, 3};
  // Sealing takes the three extra bytes into the declared length and checksum, so only the unread
  // tail remains as a fault.
  Seal(trailing);
  EXPECT_EQ(Parse(trailing), ParseError::kTrailingBytes);

  Bytes tooManyFields = Block({name, palette, metrics});
  Put16(tooManyFields, 10, kMaxFieldCount + 1);
  Seal(tooManyFields);
  // Three valid fields follow, yet the answer is kBadFieldCount, so the count is checked against
  // kMaxFieldCount before any field is read.
  EXPECT_EQ(Parse(tooManyFields), ParseError::kBadFieldCount);

  Bytes badMagic = Block({name, palette, metrics});
  // Byte 5 is the last magic byte, 0x03 in every catalogue skin. It lies outside the checksum, so
  // no reseal is needed.
  badMagic[5] = 0x04;
  EXPECT_EQ(Parse(badMagic), ParseError::kBadMagic);
}

TEST(SkinFormat, RejectedBlockLeavesTheThemeAlone) {
  Theme theme;
  const Bytes good = CatalogueBlock(4);
  ASSERT_EQ(ParseSkin(good.data(), good.size(), theme), ParseError::kNone);
  const Theme before = theme;
  // Valid up to the metrics, which are out of range: name and palette of the
  // bad block must not leak in.
  const Bytes bad = Block({{kTagName, Name("Other")}, {kTagPalette, GoodPalette()},
                           {kTagMetrics, Bytes{0, 9, 12, 0}}});
  // Name and palette are valid and come before the rejected metrics byte. The theme must be
  // written only after every field has passed.
  EXPECT_EQ(ParseSkin(bad.data(), bad.size(), theme), ParseError::kBadMetrics);
  EXPECT_STREQ(theme.name, before.name);
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(theme.colours[slot], before.colours[slot]);
}

}  // namespace vantrelle::skin
