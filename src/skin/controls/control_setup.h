#pragma once
// The set-up pass: finds the child controls of a skinned window (or of a container) by class, records them in
// the list of their kind, tags them with the property scheme and puts the skin's procedure in front of theirs.
#include <windows.h>

#include <optional>

// Runs the set-up routines over the direct children of `parent`, in this order: push buttons; check boxes and
// radio buttons; edit boxes, then combo boxes; trackbars; progress bars; list-type controls; up-down controls;
// headers; toolbars; transparent children. Does nothing while controls are not skinned.
void SkinChildControls(int windowIndex, HWND parent);

// Registers a container (panel alpha 255 and colour 0 unless given) and skins its children. Gives its slot in
// the containers list, 0 when the container belongs to no skinned window.
int SkinContainer(HWND container, std::optional<int> panelAlpha = std::nullopt,
                  std::optional<COLORREF> panelColour = std::nullopt);

// Gives a set-up control another enabled text colour than the black it starts with ("Kj_Ztys"), for a label
// that sits on a dark skin; repaints it.
void SetControlTextColour(HWND control, COLORREF colour);
