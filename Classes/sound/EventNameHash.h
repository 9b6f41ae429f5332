#pragma once

namespace gx {

/// Fills the process-wide name hash table (5 rows of 256 words). Called once
/// before any name is hashed.
void buildNameHashTable();

/// The hash of a name with one row of the table: a-z hash as A-Z, bytes
/// taken as unsigned; the empty name gives 0x7FED7FED.
unsigned int hashEventName(const char* name, int row);

}  // namespace gx
