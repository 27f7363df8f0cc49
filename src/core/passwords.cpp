/*
 * Hashes and checks passwords with libsodium's password-hash string functions, starting the
 * library once before either runs; normalise only passes typed text through SqlText::typed.
 */
#include "passwords.h"

#include "dberror.h"
#include "sqltext.h"

#include <sodium.h>

namespace {

void ensureSodium()
{
    // A function-local static runs sodium_init once per process; a failed start is remembered, and
    // every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(-1, QStringLiteral("The password library could not be started."));
}

} // namespace

namespace Passwords {

QString hash(const QString &password)
{
    ensureSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(-1, QStringLiteral("Not enough memory to protect the password."));
    // The output string carries the algorithm, its limits and the salt along with the hash, as
    // ASCII ended by a NUL, so verify needs nothing else stored.
    return QString::fromLatin1(out);
}

bool verify(const QString &storedHash, const QString &password)
{
    ensureSodium();
    const QByteArray stored = storedHash.toLatin1();
    // A stored value must leave room for its terminator within crypto_pwhash_STRBYTES; an empty or
    // oversized value is no hash and fails without reaching the library.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(),
                                    quint64(plain.size())) == 0;
}

QString normalise(const QString &typed)
{
    return SqlText::typed(typed);
}

} // namespace Passwords
