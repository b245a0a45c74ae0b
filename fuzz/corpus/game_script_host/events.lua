function start(s) tweenPos("dad", 10, 20, 0.5, "done") setHudZoom(1.1) end
function done(w) setActorX(5, w) end
function update(e) cameraAngle = songPos / 100 local s = ("a,b,c"):gsub(",", ";") end
function beatHit(b) tweenFadeOut(b % 8, 0, 0.2, "") end
