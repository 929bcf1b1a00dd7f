#pragma once
// Process settings that must be in place before the application object is created.
// webEngine: the run will show web content (Flash movies). Only then are the application's GL
// contexts shared, which the web engine needs and which costs memory in every other run.
void PrepareApplication(bool webEngine = false);

// Large blocks (pictures, frames, decode buffers) get memory of their own from the system and
// give it back when freed. Called first in main, before any thread exists.
void ReturnLargeBlocksToSystem();
