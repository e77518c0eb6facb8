# The scene of bench/side_by_side.cpp, built in code: a 1280x720 screen with a plain background
# and a title; 34 level cells (120x120, three shared pictures, a number in a bold 40 px font) in
# a horizontal scroll view 1200x200 wide over a 4624 px strip, scrolled back and forth with a 5 s
# period; each cell scaling from 0 to 1 over 1 s with a back-out ease; 30 80x80 items with their
# own pictures, each tweening A->B->A (0.6-1.6 s each way, in-out sine) between random points;
# 600 frames. Run with --fixed-fps 60 (a fixed 1/60 s step, no waiting); the sprites and fonts
# come from a Neatly build (--sprites=DIR --fonts=DIR after --).
extends Node2D

const SCREEN = Vector2(1280, 720)
const CELLS = 34
const CELL = 120.0
const GAP = 16.0
const FRAMES = 600
const SCROLL_PERIOD = 5.0
const ITEMS = ["apple", "backpack", "ball", "banana", "book", "bowl", "calculator", "car",
		"clock", "comb", "crayon", "cup", "drum", "duck", "eraser", "flower_pot", "football",
		"fork", "glasses", "glove", "glue_stick", "guitar", "hairbrush", "hat", "headphones",
		"kettle", "key", "knife", "lamp", "maracas"]

var sprites = ""
var fonts = ""
var scroll
var t = 0.0
var frame = 0
var last_post = 0
var pre = 0
var frame_ms = []
var work_ms = []
var first_frame_ms = -1.0
var cells = []
var items = []
var item_start = []
var moved = []
var min_x = 1e9
var max_x = -1e9


func _screen(pos, size):  # a centre-origin, y-up position (as in Neatly's canvas) to top-left
	return Vector2(SCREEN.x / 2 + pos.x - size.x / 2, SCREEN.y / 2 - pos.y - size.y / 2)


func _texture(name):
	var img = Image.new()
	if img.load(sprites + "/" + name + ".png") != OK:
		push_error("cannot read " + sprites + "/" + name + ".png")
		get_tree().quit(1)
	var tex = ImageTexture.new()
	tex.create_from_image(img, Texture.FLAG_FILTER)
	return tex


func _font(size):
	var data = DynamicFontData.new()
	data.font_path = fonts + "/Quicksand-Bold.ttf"
	var f = DynamicFont.new()
	f.font_data = data
	f.size = size
	return f


func _label(text, font, colour, size):
	var l = Label.new()
	l.text = text
	l.align = Label.ALIGN_CENTER
	l.valign = Label.VALIGN_CENTER
	l.add_font_override("font", font)
	l.add_color_override("font_color", colour)
	l.rect_size = size
	return l


func _ready():
	for a in OS.get_cmdline_args():
		if a.begins_with("--sprites="):
			sprites = a.substr(10, a.length())
		elif a.begins_with("--fonts="):
			fonts = a.substr(8, a.length())
	VisualServer.connect("frame_pre_draw", self, "_drawing")
	VisualServer.connect("frame_post_draw", self, "_drawn")
	var ui = CanvasLayer.new()
	add_child(ui)
	var back = ColorRect.new()
	back.color = Color(0.96, 0.93, 0.86)
	back.rect_size = SCREEN
	back.mouse_filter = Control.MOUSE_FILTER_IGNORE
	ui.add_child(back)
	var title = _label("Side by side", _font(56), Color(0.23, 0.2, 0.33), Vector2(800, 80))
	title.rect_position = _screen(Vector2(0, 300), title.rect_size)
	ui.add_child(title)

	var viewport = ColorRect.new()
	viewport.color = Color(0.9, 0.85, 0.75)
	viewport.rect_size = Vector2(1200, 200)
	viewport.rect_position = _screen(Vector2(0, 80), viewport.rect_size)
	ui.add_child(viewport)
	scroll = ScrollContainer.new()
	scroll.rect_size = viewport.rect_size
	scroll.scroll_vertical_enabled = false
	viewport.add_child(scroll)
	var content = Control.new()
	content.rect_min_size = Vector2(CELLS * (CELL + GAP), 200)
	scroll.add_child(content)
	var pictures = [_texture("ui/cell_done"), _texture("ui/cell_next"), _texture("ui/cell_open")]
	var number_font = _font(40)
	for i in range(CELLS):
		var cell = TextureRect.new()
		cell.texture = pictures[i % 3]
		cell.expand = true
		cell.stretch_mode = TextureRect.STRETCH_SCALE
		cell.rect_size = Vector2(CELL, CELL)
		cell.rect_position = Vector2(GAP / 2 + i * (CELL + GAP), (200 - CELL) / 2)
		cell.rect_pivot_offset = Vector2(CELL / 2, CELL / 2)
		cell.rect_scale = Vector2(0, 0)
		var number = _label(str(i + 1), number_font, Color(1, 1, 1), Vector2(CELL, 60))
		number.rect_position = Vector2(0, CELL / 2 - 30 - 6)
		cell.add_child(number)
		content.add_child(cell)
		var tw = Tween.new()
		add_child(tw)
		tw.interpolate_property(cell, "rect_scale", Vector2(0, 0), Vector2(1, 1), 1.0,
				Tween.TRANS_BACK, Tween.EASE_OUT)
		tw.start()
		cells.append(cell)

	var random = RandomNumberGenerator.new()
	random.seed = 20261225
	for i in range(ITEMS.size()):
		var a = Vector2(random.randf_range(-600, 600), random.randf_range(-330, 330))
		var b = Vector2(random.randf_range(-600, 600), random.randf_range(-330, 330))
		var d = random.randf_range(0.6, 1.6)
		var item = TextureRect.new()
		item.texture = _texture("items/" + ITEMS[i])
		item.expand = true
		item.stretch_mode = TextureRect.STRETCH_KEEP_ASPECT_CENTERED
		item.rect_size = Vector2(80, 80)
		item.rect_position = _screen(a, item.rect_size)
		ui.add_child(item)
		var tw = Tween.new()
		add_child(tw)
		var pa = _screen(a, item.rect_size)
		var pb = _screen(b, item.rect_size)
		tw.interpolate_property(item, "rect_position", pa, pb, d, Tween.TRANS_SINE,
				Tween.EASE_IN_OUT)
		tw.interpolate_property(item, "rect_position", pb, pa, d, Tween.TRANS_SINE,
				Tween.EASE_IN_OUT, d)
		tw.repeat = true
		tw.start()
		items.append(item)
		item_start.append(pa)
		moved.append(0.0)


# Engine work: from the end of one frame's drawing to the start of the next one's (input,
# scripts, tweens, layout, the canvas items' updates); a frame: from drawn to drawn.
func _drawing():
	pre = OS.get_ticks_usec()


func _drawn():
	var now = OS.get_ticks_usec()
	if first_frame_ms < 0:
		first_frame_ms = now / 1000.0
	elif frame <= FRAMES:
		frame_ms.append((now - last_post) / 1000.0)
		work_ms.append((pre - last_post) / 1000.0)
	last_post = now


func _process(delta):
	t += delta
	var span = CELLS * (CELL + GAP) - 1200
	scroll.scroll_horizontal = int(span * (0.5 - 0.5 * cos(TAU * t / SCROLL_PERIOD)))
	min_x = min(min_x, scroll.scroll_horizontal)
	max_x = max(max_x, scroll.scroll_horizontal)
	for i in range(items.size()):
		moved[i] = max(moved[i], (items[i].rect_position - item_start[i]).length())
	frame += 1
	if frame == FRAMES:
		_report()


func _median(v):
	var s = v.duplicate()
	s.sort()
	return s[s.size() / 2] if s.size() > 0 else 0.0


func _report():
	print("start-up to the first drawn frame: %.1f ms" % first_frame_ms)
	print("frame, median of %d: %.3f ms" % [frame_ms.size(), _median(frame_ms)])
	print("engine work (before drawing), median: %.3f ms" % _median(work_ms))
	var failures = 0
	for c in cells:
		if abs(c.rect_scale.x - 1) > 1e-4:
			failures += 1
	for m in moved:
		if m < 20:
			failures += 1
	if max_x - min_x < 1000:
		failures += 1
	print("%s: strip scrolled %d px" % ["checks failed" if failures else "checks passed",
			max_x - min_x])
	get_tree().quit(1 if failures else 0)
