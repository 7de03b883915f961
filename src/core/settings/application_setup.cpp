#include "settings/application_setup.h"

#include "settings/settings.h"

#include <QCoreApplication>
#include <QLocale>

void setUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("orvanto-plus"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTO_VERSION));
    // The only locale: the toolkit's own texts are English, the product's are French literals.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void useSettings(const Settings &settings)
{
    settings.applyTls();
    Settings::setCurrent(settings);
}
