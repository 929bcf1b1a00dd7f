#pragma once
// Process settings that must be in place before the application object is created.
// webEngine: the run will show web content (Flash movies). Only then are the application's GL
// contexts shared, which the web engine needs and which costs memory in every other run.
void PrepareApplication(bool webEngine = false);
