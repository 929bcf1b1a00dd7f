#include "FormOption.h"
#include "app/ModeWindows.h"

std::unique_ptr<QWidget> CreateSettingsWindow(TMulitFile &package, bool readOnly)
{
    auto form = std::make_unique<TFormOption>(package, readOnly);
    form->CentreOnScreen();
    form->show();
    return form;
}
