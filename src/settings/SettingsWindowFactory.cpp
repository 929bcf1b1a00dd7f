/*
 * Builds the settings dialog for a package, shows the read-only reason only when there is one,
 * centres the window and shows it, then hands ownership to the caller.
 */
#include "FormOption.h"
#include "app/ModeWindows.h"

std::unique_ptr<QWidget> CreateSettingsWindow(TMulitFile &package, bool readOnly,
                                              const std::string &readOnlyReason)
{
    auto form = std::make_unique<TFormOption>(package, readOnly);
    if (readOnly && !readOnlyReason.empty())
        form->SetReadOnlyReason(QString::fromLocal8Bit(readOnlyReason.c_str()));
    form->CentreOnScreen();
    form->show();
    return form;
}
