/*
 * Tests the vault's cipher functions directly, without any settings file. It covers the rc4
 * primitive, the old scheme's verifier and account encoding against fixed known answers, the
 * Argon2id master password hash, and the v2 sealing of account passwords. The old-scheme tests are
 * data driven, so each row encodes and decodes one expected value. The v2 tests derive a VaultKey
 * from a master password and a salt, then seal or open values bound to an account name and a user
 * name. Every failed open must leave its output string untouched.
 */
#include "vault/LegacyVaultCipher.h"
#include "vault/VaultCipher.h"

#include <QTest>

using namespace velmora;

class TestVaultCipher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rc4KnownAnswer();
    void legacyVerifier_data();
    void legacyVerifier();
    void legacyAccountPassword_data();
    void legacyAccountPassword();
    void legacyDamaged_data();
    void legacyDamaged();
    void masterPasswordHash();
    void sealedRoundTrip();
    void sealedIsBoundToNamesAndKey();
    void sealedTampered_data();
    void sealedTampered();
};

void TestVaultCipher::rc4KnownAnswer()
{
    // The classic test vector: key "Key", text "Plaintext".
    QCOMPARE(rc4("Key", "Plaintext").toHex(), QByteArray("bbf316e8d940af0ad3"));
}

void TestVaultCipher::legacyVerifier_data()
{
    // Each row pairs a master password with the exact old-form verifier it must produce, including
    // an accented one and the empty one.
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("verifier");
    QTest::newRow("heslo") << "heslo"
                           << "gEAWsTc=";
    QTest::newRow("accents and spaces") << QStringLiteral("Tajné heslo 123") << "pWD5v2qUfGsPOAC9mRv6rQ==";
    QTest::newRow("empty") << ""
                           << "";
}

void TestVaultCipher::legacyVerifier()
{
    QFETCH(QString, master);
    QFETCH(QString, verifier);
    QCOMPARE(legacyMasterVerifier(master), verifier);
}

void TestVaultCipher::legacyAccountPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");
    // All rows use the same salt. The two rows with password cisco expect different stored values
    // because their user names differ, so the user name takes part in the encoding.
    QTest::newRow("admin") << "admin"
                           << "cisco"
                           << "ew2U230=";
    QTest::newRow("quotes and spaces") << "netops"
                                       << "P@ss w\"ord;1"
                                       << "m9PqX0oZKWuHZXBA";
    QTest::newRow("other user, other text") << "admin2"
                                            << "cisco"
                                            << "rRGsXB8=";
    // An empty password is stored as an empty string and reads back empty.
    QTest::newRow("empty password") << "admin"
                                    << ""
                                    << "";
}

void TestVaultCipher::legacyAccountPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, stored);
    const QString salt = QStringLiteral("quorbe");
    QCOMPARE(legacyEncryptAccountPassword(user, password, salt), stored);
    // Preset so the check below proves that the decrypt call wrote the result.
    QString read = QStringLiteral("unchanged");
    QVERIFY(legacyDecryptAccountPassword(user, stored, salt, &read));
    QCOMPARE(read, password);
}

void TestVaultCipher::legacyDamaged_data()
{
    // Every row is read with user admin and salt quorbe. readable is the expected return value,
    // and password is what must end up in read, which stays empty on failure.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("password");
    QTest::newRow("missing value reads X") << "X" << true << "";
    // Two extra characters after the padded value are ignored, so the row still reads cisco.
    QTest::newRow("short rest ignored") << "ew2U230=ab" << true << "cisco";
    QTest::newRow("not Base64") << "ew2U*30=" << false << "";
    QTest::newRow("not ASCII") << QStringLiteral("ew2Ué30=") << false << "";
    // A value stored for netops, read as admin, is reported unreadable and leaves read empty.
    QTest::newRow("other user's key gives no text") << "m9PqX0oZKWuHZXBA" << false << "";
}

void TestVaultCipher::legacyDamaged()
{
    QFETCH(QString, stored);
    QFETCH(bool, readable);
    QFETCH(QString, password);
    QString read;
    QCOMPARE(legacyDecryptAccountPassword(QStringLiteral("admin"), stored, QStringLiteral("quorbe"), &read), readable);
    QCOMPARE(read, password);
}

void TestVaultCipher::masterPasswordHash()
{
    // vaultCipherReady is checked before hashing. Two hashes of the same text differ yet both
    // verify, and verification is case sensitive.
    QVERIFY(vaultCipherReady());
    const QString hash = hashMasterPassword(QStringLiteral("Tajné heslo 123"));
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(isMasterPasswordHash(hash));
    QVERIFY(hash != hashMasterPassword(QStringLiteral("Tajné heslo 123"))); // salted
    QVERIFY(verifyMasterPassword(hash, QStringLiteral("Tajné heslo 123")));
    QVERIFY(!verifyMasterPassword(hash, QStringLiteral("tajné heslo 123")));
    // An old-form verifier is not taken for a hash, so isMasterPasswordHash can tell the two kinds
    // of master entry apart.
    QVERIFY(!isMasterPasswordHash(legacyMasterVerifier(QStringLiteral("heslo"))));
    // The hash of the empty password is not the string x, and it verifies against the empty
    // string.
    const QString empty = hashMasterPassword(QString());
    QVERIFY(empty != QStringLiteral("x"));
    QVERIFY(verifyMasterPassword(empty, QString()));
}

void TestVaultCipher::sealedRoundTrip()
{
    // derive gives a result that can be tested for success and then dereferenced with *, which is
    // why it is checked first.
    const auto key = VaultKey::derive(QStringLiteral("master"), newVaultSalt());
    QVERIFY(key);
    const QString password = QStringLiteral("P@ss w\"ord;1 ěščř");
    const QString sealed = sealAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), password);
    QVERIFY(sealed.startsWith(QLatin1String("v2:")));
    QVERIFY(!sealed.contains(password));
    QVERIFY(sealed != sealAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), password)); // nonce
    QString read;
    QVERIFY(openAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), sealed, &read));
    QCOMPARE(read, password);
    // An empty password also seals and opens, giving back an empty string.
    const QString empty = sealAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), QString());
    QVERIFY(openAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), empty, &read));
    QCOMPARE(read, QString());
}

void TestVaultCipher::sealedIsBoundToNamesAndKey()
{
    const QString salt = newVaultSalt();
    const auto key = VaultKey::derive(QStringLiteral("master"), salt);
    QVERIFY(key);
    const QString sealed =
        sealAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"));
    QString read;
    // Changing either name, or only where the boundary between them falls, makes the open fail, so
    // both names are bound into the sealed value.
    QVERIFY(!openAccountPassword(*key, QStringLiteral("edge"), QStringLiteral("admin"), sealed, &read));
    QVERIFY(!openAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin2"), sealed, &read));
    // The name boundary counts: "co" + "readmin" is not "core" + "admin".
    QVERIFY(!openAccountPassword(*key, QStringLiteral("co"), QStringLiteral("readmin"), sealed, &read));
    const auto otherMaster = VaultKey::derive(QStringLiteral("Master"), salt);
    const auto otherSalt = VaultKey::derive(QStringLiteral("master"), newVaultSalt());
    // The same salt with a master that differs only in case, or the same master with a new salt,
    // gives a key that cannot open the value.
    QVERIFY(!openAccountPassword(*otherMaster, QStringLiteral("core"), QStringLiteral("admin"), sealed, &read));
    QVERIFY(!openAccountPassword(*otherSalt, QStringLiteral("core"), QStringLiteral("admin"), sealed, &read));
    // A salt string that is not in the form newVaultSalt produces makes derive fail.
    QVERIFY(!VaultKey::derive(QStringLiteral("master"), QStringLiteral("not a salt")));
}

void TestVaultCipher::sealedTampered_data()
{
    QTest::addColumn<int>("flip"); // which character of the Base64 text to change; -1 for the other rows
    QTest::addColumn<QString>("replacement");
    // Positions 4 and 40 hit different parts of the encoded text, and -2 marks the tag row for the
    // test to resolve.
    QTest::newRow("nonce") << 4 << QString();
    QTest::newRow("ciphertext") << 40 << QString();
    QTest::newRow("tag") << -2 << QString();
    QTest::newRow("not Base64") << -1 << "v2:@@@@";
    QTest::newRow("too short") << -1 << "v2:AAAA";
    QTest::newRow("prefix only") << -1 << "v2:";
}

void TestVaultCipher::sealedTampered()
{
    QFETCH(int, flip);
    QFETCH(QString, replacement);
    const auto key = VaultKey::derive(QStringLiteral("master"), newVaultSalt());
    QString sealed =
        sealAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"));
    // For the tag row, -2 becomes the text's length minus 3, a character three from the end.
    if (flip == -2)
        flip = int(sealed.size()) - 3;
    // Replacing A with B, or any other character with A, always changes that character.
    if (flip >= 0)
        sealed[flip] = sealed[flip] == u'A' ? u'B' : u'A';
    else
        sealed = replacement;
    // Preset so the test can show that a failed open leaves the output untouched.
    QString read = QStringLiteral("unchanged");
    QVERIFY(!openAccountPassword(*key, QStringLiteral("core"), QStringLiteral("admin"), sealed, &read));
    QCOMPARE(read, QStringLiteral("unchanged"));
}

QTEST_GUILESS_MAIN(TestVaultCipher)
#include "tst_vaultcipher.moc"
