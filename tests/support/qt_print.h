/*
 * PrintTo overloads found by GoogleTest that show Qt strings, string lists and dates as readable
 * text in assertion failures.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString, QStringList and dates in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// Each entry is quoted and followed by a space, e.g. { "a" "b" }.
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << "{ ";
  for (const QString& s : list) *out << '"' << s.toStdString() << "\" ";
  *out << '}';
}

inline void PrintTo(const QDate& date, std::ostream* out) {
  *out << date.toString(Qt::ISODate).toStdString();
}

inline void PrintTo(const QDateTime& moment, std::ostream* out) {
  *out << moment.toString(Qt::ISODate).toStdString();
}
