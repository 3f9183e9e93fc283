# The Windows shell.
