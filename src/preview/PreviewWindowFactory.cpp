#include "FormPreview.h"
#include "app/ModeWindows.h"
#include "platform/ForeignWindow.h"

std::unique_ptr<QWidget> CreatePreviewWindow(TMulitFile &package, uint64_t parentWindow)
{
    // A handle that names no usable window ends the program before anything is drawn; the root
    // window would put the preview on the desktop.
    if (!IsUsableParentWindow(parentWindow))
        return nullptr;
    // The preview window itself stays hidden: only its panel appears, inside the parent.
    return std::make_unique<TForm1>(package, parentWindow);
}
