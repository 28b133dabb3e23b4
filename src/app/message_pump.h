#pragma once
// Lets the calling thread's pending window messages run, then returns. The runs call it after every row and
// step; on the user-interface thread it keeps the window answering during long actions. A WM_QUIT met on
// the way is posted again so the message loop still ends.
void PumpMessages();
