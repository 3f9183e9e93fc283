/*
 * Throws errors that carry only a number and, separately, maps such a number to its German
 * message, so the text is looked up only when wanted.
 */
#include "calc/errors.h"

namespace err {

void raise(int number) {
    throw Error{number};
}

QString description(int number) {
    switch (number) {
    case InvalidCall:
        return QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument");
    case Overflow:
        return QStringLiteral("Überlauf");
    // Bare numbers share the switch with named constants; a constant of equal value would not
    // compile.
    case 7:
        return QStringLiteral("Nicht genügend Speicher");
    case 9:
        return QStringLiteral("Index außerhalb des gültigen Bereichs");
    case DivisionByZero:
        return QStringLiteral("Division durch Null");
    case TypeMismatch:
        return QStringLiteral("Typen unverträglich");
    case FileNotFound:
        return QStringLiteral("Datei nicht gefunden");
    case 75:
        return QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
    case PathNotFound:
        return QStringLiteral("Pfad nicht gefunden");
    case NoSuchControl:
        return QStringLiteral("Steuerelementfeld-Element existiert nicht");
    case InvalidPropertyValue:
        return QStringLiteral("Unzulässiger Eigenschaftswert");
    // Any number without its own case still gets a text.
    default:
        return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    }
}

} // namespace err
