#pragma once

#include "drawers/drawer_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace korobo {

// The text shown for one drawer: its primary slot read pair by pair (a zero first byte gives the
// single character of the second byte, any other pair is decoded as Shift-JIS, bytes that are not
// Shift-JIS read as "?", zero characters are dropped), then turned into full-width form. Empty
// when the slot does not lie wholly inside the image.
QString decodeLabel(QByteArrayView image, const Drawer& drawer);

// The twelve primary slots, in table order.
std::array<QString, 12> decodeLabels(QByteArrayView image);

// The characters stored for a field: full-width form, centring spaces in front, ideographic
// spaces after, cut to the characters of the primary slot. One entry per character.
QStringList labelCharacters(const Drawer& drawer, QStringView field);

// Writes each field into its drawer's primary slot and, where there is one, its secondary slot.
// A character that Shift-JIS cannot hold is stored as "？"; check with unencodableCharacters
// first. Slots that do not lie wholly inside the image are left out.
void encodeLabel(QByteArray& image, const Drawer& drawer, QStringView field);
void encodeLabels(QByteArray& image, const std::array<QString, 12>& fields);

// The characters of the field (after the full-width conversion) that Shift-JIS cannot hold, each
// once, in order; empty when the whole field can be stored.
QString unencodableCharacters(QStringView field);

}  // namespace korobo
