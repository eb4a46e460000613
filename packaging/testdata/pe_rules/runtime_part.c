/* Tests only: stands in for the static runtime's objects in the PE check's
   test image, which carry DWARF debug information (the image's own code has
   CodeView in its PDB): a debugger of the PDB must not be misled by them. */
int runtime_part(int value);
int runtime_part(int value) { return value * 3 + 1; }
