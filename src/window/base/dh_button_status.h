#ifndef QUILLMARK_WINDOW_BASE_DH_BUTTON_STATUS_H
#define QUILLMARK_WINDOW_BASE_DH_BUTTON_STATUS_H

// Looks of the skinned push buttons; any other value draws the normal picture.
enum DhButtonStatus {
    kButtonNormal = 0,
    kButtonEnter = 1,
    kButtonDown = 2,
    kButtonUp = 3,
    kButtonLeave = 4,
    kButtonShownDown = 5,
    kButtonDisabled = 6,
};

#endif
