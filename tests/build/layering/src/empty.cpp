// An empty unit: the fixture libraries only need something to be made of.
