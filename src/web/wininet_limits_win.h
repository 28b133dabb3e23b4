#pragma once
// WinINet lets two requests at most go to one server at a time; runs and downloads send many at once.
// Raises the process's limits once (InternetSetOption with a NULL handle sets them for the whole process).
void RaiseWinInetConnectionLimits();
