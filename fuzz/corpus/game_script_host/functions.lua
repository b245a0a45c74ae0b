function start() for i = 1, 50 do makeSprite("none", "s" .. i, i % 2 == 0) end end
function stepHit(s) setRenderedNotePos(1, 2, 0) setRenderedNoteScale(10, 10, 0) getRenderedNoteX(0) end
