#pragma once
// The controls layer's start: registers with the window engine the hooks through which it sets up, repaints,
// renumbers and releases the controls of skinned windows. Run once, right after StartSkinEngine.
void StartSkinnedControls();
