// The pairs of each conversion, read from its generated table: the one place
// that knows how a table is laid out and which of its entries count. The GBK
// services build their pair tables from these pairs at compile time, and the
// Unicode conversions their code-point maps at first use, so the two can
// never disagree.
//
// Each function calls visit(lead, trail, toLead, toTrail) for the pairs of
// one conversion. Where a table names one character twice, the entry that
// counts is visited last, so a consumer simply lets a later pair replace an
// earlier one.
#pragma once

#include <cstddef>

#include "generated/martian_plain_table.h"
#include "generated/martian_table.h"
#include "generated/traditional_map.h"

namespace vantrelle {

// Martian script: row i of MartianPlain and MartianGlyph. A plain character
// that stands in several rows uses its lowest row, so rows are visited from
// the last to the first. Only whole rows are visited, so a byte pair
// straddling two rows never counts.
template <class Visit>
constexpr void ForEachMartianPair(Visit&& visit) {
  constexpr std::size_t rows = (sizeof(MartianPlain) - 1) / 2;
  for (std::size_t row = rows; row-- > 0;)
    visit(static_cast<unsigned char>(MartianPlain[2 * row]), static_cast<unsigned char>(MartianPlain[2 * row + 1]),
          static_cast<unsigned char>(MartianGlyph[2 * row]), static_cast<unsigned char>(MartianGlyph[2 * row + 1]));
}

// Traditional characters: TraditionalMap covers lead bytes 0x81-0xFE and
// trail bytes 0x40-0x7E and 0x80-0xFE, each cell naming the replacement of
// its pair (its own pair where nothing changes).
template <class Visit>
constexpr void ForEachTraditionalPair(Visit&& visit) {
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const unsigned column = trail < 0x7F ? trail - 0x40 : trail - 0x41;
      const auto& cell = TraditionalMap[lead - 0x81][column];
      visit(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail), cell[0], cell[1]);
    }
  }
}

// Martian script back to plain text, the Martian rows turned round: a form
// goes back to the plain character of the lowest row in use that gives it,
// so rows are visited from the last to the first, and a row whose plain
// character takes a lower row gives nothing (怹 of row 221 stays 怹). The
// caller says which rows are in use: gives(lead, trail, toLead, toTrail) is
// whether the Martian conversion turns that plain character into that glyph.
// Last come the few forms whose most frequent character is another
// (MartianBackOverrideForm, tools/gen_martian_plain.py).
template <class Gives, class Visit>
constexpr void ForEachMartianBackPair(Gives&& gives, Visit&& visit) {
  constexpr std::size_t rows = (sizeof(MartianPlain) - 1) / 2;
  for (std::size_t row = rows; row-- > 0;) {
    const auto plainLead = static_cast<unsigned char>(MartianPlain[2 * row]);
    const auto plainTrail = static_cast<unsigned char>(MartianPlain[2 * row + 1]);
    const auto glyphLead = static_cast<unsigned char>(MartianGlyph[2 * row]);
    const auto glyphTrail = static_cast<unsigned char>(MartianGlyph[2 * row + 1]);
    if (gives(plainLead, plainTrail, glyphLead, glyphTrail)) visit(glyphLead, glyphTrail, plainLead, plainTrail);
  }
  constexpr std::size_t overrides = (sizeof(MartianBackOverrideForm) - 1) / 2;
  for (std::size_t row = 0; row < overrides; ++row)
    visit(static_cast<unsigned char>(MartianBackOverrideForm[2 * row]),
          static_cast<unsigned char>(MartianBackOverrideForm[2 * row + 1]),
          static_cast<unsigned char>(MartianBackOverridePlain[2 * row]),
          static_cast<unsigned char>(MartianBackOverridePlain[2 * row + 1]));
}

}  // namespace vantrelle
