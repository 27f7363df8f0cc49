#pragma once

#include <QString>
#include <stdexcept>

// The one failure type of the database layer: what the engine (or the layer)
// said, with its number, so the error trap can show both.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description) {}

    // A result asked for a column it does not have.
    static DbError unknownColumn(const QString &name)
    {
        return DbError(UnknownColumn, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                     "requested name or ordinal (%1).")
                                          .arg(name));
    }

    int number() const { return m_number; }
    QString description() const { return m_description; }

    // Numbers the layer uses for failures of its own (the engine's numbers are
    // SQLite's result codes, all below 1000).
    enum : int {
        Untranslatable = 3000,   // a Jet statement the translator cannot carry over
        ClosedRecordset = 3704,  // a result set used while not open
        NoCurrentRow = 3021,     // at BOF or EOF
        UnknownColumn = 3265,    // no column of that name
        NotUpdatable = 3251,     // write on a read-only result set
        NotOpen = 3709,          // no open connection
        BadValue = 3421,         // a value that does not fit its column
        FileExists = 3204,       // refuse to overwrite a database file
        LegacyFile = 3343,       // an Access/Jet file where a native one is needed
        Locked = 3260,           // another program kept the write lock past the wait
    };

private:
    int m_number;
    QString m_description;
};
