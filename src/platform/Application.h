#pragma once
// Process settings that must be in place before the application object is created.
void PrepareApplication();
