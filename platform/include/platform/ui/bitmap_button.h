// A push button drawn as one of four pictures: up, pressed, focused and
// disabled.  The pictures are numbered bitmaps of a module (resources.h);
// a picture not given (0) is drawn with the up picture.  The text of the
// button is not drawn.
#pragma once

#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

class CBitmapButton : public CButton {
public:
    CBitmapButton();
    ~CBitmapButton() override;

    // The pictures of `module` (null: the program's); FALSE when the up
    // picture or a numbered one is missing.  Call once the button is bound
    // to its control (DDX_Control) or created.
    BOOL LoadBitmaps(HINSTANCE module, UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
    // The button takes the size of its up picture.
    void SizeToContent();

    // Shows the button pressed (TRUE) or released, as a held mouse button does.
    void SetState(BOOL pushed);

    enum class Face { Up, Down, Focus, Disabled };
    // The picture the button shows in its present state.
    Face ShownFace() const;

    struct Faces;

private:
    void Hook();
    std::shared_ptr<Faces> faces_;
};
