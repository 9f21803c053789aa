#pragma once

// Used as the GApplication id and the program name; the application derives its
// data folder from it.
#define VIMO_APPLICATION_ID "app.vimovimo.VimoVimo"
