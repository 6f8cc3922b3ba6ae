// The program's folder libraries are built with hidden visibility: a class,
// function or variable that another folder (or a test) uses is marked with
// KOVA_EXPORT where it is declared; everything else stays inside its library.
#pragma once

#define KOVA_EXPORT __attribute__((visibility("default")))
