#pragma once

// Copies of the Access fixtures for one test, and the few byte-level changes the
// tests make to them (a NULL turned into an empty text, a renamed table, damage).

#include "legacy/jetreader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtEndian>

namespace LegacyFixtures {

inline QString dataPath(const QString &name)
{
    return QStringLiteral(VEXO_TEST_DATA "/") + name;
}

inline const QString kSample = QStringLiteral("legacy-sample.mdb");
inline const QString kAccessWritten = QStringLiteral("access-written-users.mdb");

// A writable copy of a fixture in folder, under the given name.
inline QString copyOf(const QString &fixture, const QString &folder, const QString &name)
{
    const QString target = folder + u'/' + name;
    QFile::remove(target);
    if (!QFile::copy(dataPath(fixture), target))
        qFatal("cannot copy %s", qPrintable(fixture));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex();
}

// Every entry of a folder, hidden ones included, so a left-over temporary file shows.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

inline const Jet::Table *findTable(const Jet::Reader &reader, const QString &name)
{
    for (const Jet::Table &table : reader.tables())
        if (table.name == name)
            return &table;
    return nullptr;
}

inline int columnIndex(const Jet::Table &table, const QString &name)
{
    for (int i = 0; i < table.columns.size(); ++i)
        if (table.columns.at(i).name == name)
            return i;
    return -1;
}

// Where the row of table whose id is `id` lies in the file.
inline Jet::RowPlace placeOfRow(const QString &path, const QString &tableName, qint64 id)
{
    Jet::Reader reader(path);
    const Jet::Table *table = findTable(reader, tableName);
    Jet::RowPlace found;
    reader.readRows(*table, {columnIndex(*table, QStringLiteral("id"))},
                    [&](const QList<Jet::Value> &values, const Jet::RowPlace &place) {
                        if (values.at(0).integer == id)
                            found = place;
                        return found.size == 0;
                    });
    return found;
}

// Marks a NULL value of one row as present. A variable-length value that is NULL
// takes no bytes, so once present it reads as an empty text: the only way to put an
// empty text into a Jet file without Access.
inline void makeNullValueEmpty(const QString &path, const QString &tableName, qint64 id,
                               const QString &columnName)
{
    int pageSize = 0;
    int nullBit = 0;
    {
        Jet::Reader reader(path);
        pageSize = reader.pageSize();
        const Jet::Table *table = findTable(reader, tableName);
        nullBit = table->columns.at(columnIndex(*table, columnName)).nullBit;
    }
    const Jet::RowPlace place = placeOfRow(path, tableName, id);
    QByteArray bytes = contents(path);
    const qint64 rowStart = qint64(place.page) * pageSize + place.start;
    const int rowColumns = qFromLittleEndian<quint16>(bytes.constData() + rowStart);
    const int maskSize = (rowColumns + 7) / 8;
    const qint64 maskStart = rowStart + place.size - maskSize;
    bytes[maskStart + nullBit / 8] = char(bytes.at(maskStart + nullBit / 8) | (1 << (nullBit % 8)));
    writeContents(path, bytes);
}

// Renames a table in the file's catalog (names are stored as UTF-16 there); the
// new name must have the same length.
inline void renameTable(const QString &path, const QString &from, const QString &to)
{
    QByteArray bytes = contents(path);
    const QByteArray old(reinterpret_cast<const char *>(from.utf16()), from.size() * 2);
    const QByteArray replacement(reinterpret_cast<const char *>(to.utf16()), to.size() * 2);
    const qsizetype at = bytes.indexOf(old);
    if (at < 0 || from.size() != to.size())
        qFatal("cannot rename %s", qPrintable(from));
    bytes.replace(at, replacement.size(), replacement);
    writeContents(path, bytes);
}

inline QJsonObject sampleJson()
{
    return QJsonDocument::fromJson(contents(dataPath(QStringLiteral("legacy-sample.json")))).object();
}

inline QJsonObject jsonTable(const QString &name)
{
    for (const QJsonValue &table : sampleJson().value(u"tables").toArray())
        if (table.toObject().value(u"name").toString() == name)
            return table.toObject();
    return {};
}

} // namespace LegacyFixtures
