# The types of the compiled module ade1d._ade1d.
__version__: str
