/*
 * On Windows no thread starts, and attendre returns at once.
 */
#include "PreparationPolices.h"

struct PreparationPolices::Lecture {
};

PreparationPolices::PreparationPolices() = default;

PreparationPolices::~PreparationPolices() = default;

void PreparationPolices::attendre() {}
