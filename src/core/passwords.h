#pragma once

#include <QString>

// Passwords are kept only as Argon2id hashes.
namespace Passwords {

QString hash(const QString &password);
// False for a wrong password and for a stored value that is no hash at all.
bool verify(const QString &storedHash, const QString &password);
// Apostrophes are never part of a password: the log-in and the users screen drop them.
QString normalise(const QString &typed);

} // namespace Passwords
