#pragma once

class ResultWindow;

// Keeps UrlBox's drop-down list of recent addresses: appends UrlBox's text unless an item already holds it,
// and drops the oldest item whenever ten or more were there before, appended or not.
void RememberAddress(ResultWindow& window);
