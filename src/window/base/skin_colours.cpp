#include "window/base/skin_colours.h"

#include <wx/dc.h>
#include <wx/grid.h>

#include <algorithm>
#include <cmath>

#include "window/base/face_values.h"

wxColour SkinTextColour() { return FaceEntryColour("/face/skin/textcolour"); }

wxColour SkinBackgroundColour() { return FaceEntryColour("/face/skin/background"); }

void UseSkinColours(wxWindow* window) {
    window->SetBackgroundColour(SkinBackgroundColour());
    window->SetForegroundColour(SkinTextColour());
}

void UseSkinColours(wxGrid* grid) {
    grid->SetDefaultCellBackgroundColour(SkinBackgroundColour());
    grid->SetDefaultCellTextColour(SkinTextColour());
    grid->SetBackgroundColour(SkinBackgroundColour());
    grid->GetGridWindow()->SetBackgroundColour(SkinBackgroundColour());
}

void UseSkinTextColour(wxDC& dc) { dc.SetTextForeground(SkinTextColour()); }

namespace {

double Luminance(const wxColour& colour) {
    auto channel = [](unsigned char value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
           0.0722 * channel(colour.Blue());
}

}  // namespace

double ContrastRatio(const wxColour& a, const wxColour& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
